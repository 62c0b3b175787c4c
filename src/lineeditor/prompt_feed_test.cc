#include <gtest/gtest.h>

#include "lineeditor/prompt.h"

namespace orvex::lineeditor {
namespace {

class NullWriter : public VT100Writer {
 public:
  common::Result<void> Flush() override {
    buffer.clear();
    return {};
  }
};

struct Editor {
  explicit Editor(std::vector<Suggest> suggestions = {}) {
    auto p = New([](const std::string&) {}, [s = std::move(suggestions)](const Document&) { return s; },
                 {OptionWriter(std::make_shared<NullWriter>()), OptionCompletionOnDown(), OptionMaxSuggestion(10)});
    prompt = std::move(*p);
    prompt->completion.Update(Document());
    Interrupted = ShowQuitTips = false;
    interruptCount = 0;
  }
  // Feeds reads as the loop does; returns the last result.
  std::pair<bool, std::optional<Exec>> Keys(std::initializer_list<std::string> reads) {
    std::pair<bool, std::optional<Exec>> last;
    for (const std::string& r : reads) {
      if (GetKey(r) != Key::ControlC) interruptCount = 0;
      last = prompt->feed(r);
      prompt->completion.Update(prompt->buf.GetDocument());
    }
    return last;
  }
  std::string Text() const { return prompt->buf.Text(); }
  std::unique_ptr<Prompt> prompt;
};

const std::string kEnter = "\r", kTab = "\t", kUp = "\x1b[A", kDown = "\x1b[B", kLeft = "\x1b[D";

TEST(PromptFeedTest, EditingKeys) {
  struct Case {
    std::vector<std::string> reads;
    std::string text;
    int cursor;
  } cases[] = {
      {{"abc", kLeft, "X"}, "abXc", 3},
      {{"abc", "\x01", "X"}, "Xabc", 1},            // Ctrl+A
      {{"abc", "\x01", "\x05", "X"}, "abcX", 4},    // Ctrl+E
      {{"abc", kLeft, "\x7f"}, "ac", 1},            // Backspace
      {{"abc", kLeft, "\x08"}, "ac", 1},            // Ctrl+H
      {{"abc", kLeft, "\x1b[3~"}, "ab", 2},         // Delete
      {{"abc", kLeft, kLeft, "\x0b"}, "a", 1},      // Ctrl+K
      {{"abc", kLeft, "\x15"}, "c", 0},             // Ctrl+U
      {{"get  list  ", "\x17"}, "get  ", 5},        // Ctrl+W takes the blanks too
      {{"ab", "\x02", "\x06", "\x06"}, "ab", 2},    // Ctrl+B, Ctrl+F
      {{"ab", "\x1b" "b", "\x1b[1;5C", "\x1b[E"}, "ab", 2},  // Alt+b and unbound keys insert nothing
      {{"中文", kLeft, "a"}, "中a文", 2},
  };
  for (const Case& c : cases) {
    Editor e;
    for (const std::string& r : c.reads) e.Keys({r});
    EXPECT_EQ(e.Text(), c.text) << c.reads.size();
    EXPECT_EQ(e.prompt->buf.CursorPosition(), c.cursor) << c.text;
  }
}

TEST(PromptFeedTest, EnterRunsTheLineAndKeepsHistory) {
  Editor e;
  auto [exit1, exec1] = e.Keys({"ls", kEnter});
  EXPECT_FALSE(exit1);
  ASSERT_TRUE(exec1);
  EXPECT_EQ(exec1->input, "ls");
  EXPECT_EQ(e.Text(), "");
  auto [exit2, empty] = e.Keys({kEnter});
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->input, "");
  EXPECT_EQ(e.prompt->history.Entries(), (std::vector<std::string>{"ls"}));  // empty lines are not kept
  e.Keys({"\n"});
  e.Keys({kUp});
  EXPECT_EQ(e.Text(), "ls");
}

TEST(PromptFeedTest, CtrlCCountsAndClearsTheLine) {
  Editor e;
  e.Keys({"abc", "\x03"});
  EXPECT_EQ(e.Text(), "");
  EXPECT_TRUE(Interrupted);
  EXPECT_FALSE(ShowQuitTips);
  e.Keys({"\x03"});
  EXPECT_TRUE(ShowQuitTips);
  ShowQuitTips = false;
  e.Keys({"\x03"});
  EXPECT_FALSE(ShowQuitTips);
  e.Keys({"x", "\x03"});  // a key in between starts the count afresh
  EXPECT_FALSE(ShowQuitTips);
}

TEST(PromptFeedTest, CtrlCAfterBrowsingKeepsTheEnteredLines) {
  Editor e;
  e.Keys({"one", kEnter, "two", kEnter, kUp, "X", "\x03", kUp});
  EXPECT_EQ(e.Text(), "two");
}

TEST(PromptFeedTest, CtrlDLeavesWithoutRunning) {
  Editor e(std::vector<Suggest>{{"version", ""}});
  auto [exit, exec] = e.Keys({"ver", kTab, "\x04"});
  EXPECT_TRUE(exit);
  EXPECT_FALSE(exec);
  EXPECT_EQ(e.Text(), "");
}

TEST(PromptFeedTest, EnterAcceptsTheSelectedSuggestion) {
  Editor e({{"configure", ""}, {"version", ""}});
  auto [exit, exec] = e.Keys({"meta con", kTab, kEnter});
  ASSERT_TRUE(exec);
  EXPECT_EQ(exec->input, "meta configure");
}

TEST(PromptFeedTest, TabWrapsBackToTheTypedText) {
  Editor e({{"a", ""}, {"b", ""}});
  e.Keys({kTab, kTab, kTab});
  EXPECT_FALSE(e.prompt->completion.Completing());
  e.Keys({"\x1b[Z"});  // Shift+Tab from nothing: the last one
  EXPECT_EQ(e.prompt->completion.selected, 1);
}

TEST(PromptFeedTest, DownSelectsAndMovesHistoryTogether) {
  Editor e({{"s1", ""}, {"s2", ""}});
  e.Keys({"old", kEnter, kUp});
  EXPECT_EQ(e.Text(), "old");
  e.Keys({kDown});
  EXPECT_EQ(e.prompt->completion.selected, 0);
  EXPECT_EQ(e.Text(), "");  // the same Down went to the newer entry
  e.Keys({kUp});            // with the first selected: only the selection goes
  EXPECT_FALSE(e.prompt->completion.Completing());
  EXPECT_EQ(e.Text(), "");
  e.Keys({kUp});
  EXPECT_EQ(e.Text(), "old");
}

TEST(PromptFeedTest, ControlBytesOfAPasteAreNotInserted) {
  Editor e;
  e.Keys({"\x1d", "\x1f", "a"});
  EXPECT_EQ(e.Text(), "a");
}

}  // namespace
}  // namespace orvex::lineeditor
