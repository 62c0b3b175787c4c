#include "lineeditor/renderer.h"

#include <gtest/gtest.h>

#include "lineeditor/screen_test_support.h"

namespace orvex::lineeditor {
namespace {

class CapturingWriter : public VT100Writer {
 public:
  common::Result<void> Flush() override {
    sent += buffer;
    ++flushes;
    buffer.clear();
    return {};
  }
  std::string Take() { return std::exchange(sent, ""); }
  std::string sent;
  int flushes = 0;
};

std::vector<Suggest> Numbered(int n) {
  std::vector<Suggest> s;
  for (int i = 0; i < n; ++i) s.push_back({std::string("item").append(std::to_string(i)), std::string("d").append(std::to_string(i))});
  return s;
}

struct Fixture {
  Fixture(int rows, int cols, std::vector<Suggest> suggestions, std::uint16_t max = 6)
      : screen(rows, cols), completion([s = std::move(suggestions)](const Document&) { return s; }, max) {
    renderer.UpdateWinSize({static_cast<std::uint16_t>(rows), static_cast<std::uint16_t>(cols)});
  }
  void Type(const std::string& text) {
    buf.InsertText(text, false, true);
    completion.Update(buf.GetDocument());
  }
  void Draw() {
    renderer.Render(buf, completion);
    screen.Feed(writer->Take());
  }
  std::shared_ptr<CapturingWriter> writer = std::make_shared<CapturingWriter>();
  Renderer renderer{writer};
  testing::Screen screen;
  Buffer buf;
  CompletionManager completion;
};

TEST(RendererTest, NoSuggestionsDrawsOnlyTheLine) {
  Fixture f(10, 40, {});
  f.Type("ab");
  f.renderer.Render(f.buf, f.completion);
  const std::string frame = f.writer->Take();
  EXPECT_EQ(frame.find("\x1b" "D"), std::string::npos);
  EXPECT_EQ(f.writer->flushes, 1);
  f.screen.Feed(frame);
  EXPECT_EQ(f.screen.Row(0), "> ab");
  EXPECT_EQ(f.screen.c, 4);
}

TEST(RendererTest, MenuOpensBelowTheCursorColumn) {
  Fixture f(24, 80, Numbered(3), 10);
  f.renderer.prefix = "> orvex ";
  f.completion.Update(Document());
  f.Draw();
  EXPECT_EQ(f.screen.Row(0), "> orvex");
  EXPECT_EQ(f.screen.Row(1), "         item0  d0");
  EXPECT_EQ(f.screen.Row(3), "         item2  d2");
  EXPECT_EQ(f.screen.Row(4), "");
  EXPECT_EQ(f.screen.r, 0);
  EXPECT_EQ(f.screen.c, 8);
}

TEST(RendererTest, ScrollBarThumb) {
  const std::string thumb = "\x1b[0;39;100m";
  struct Case {
    int total, scroll, thumbRows;
  } cases[] = {{3, 0, 3}, {20, 0, 6}, {20, 10, 5}, {100, 0, 2}, {100, 90, 1}};
  for (const Case& c : cases) {
    Fixture f(24, 80, Numbered(c.total), 10);
    f.completion.Update(Document());
    f.completion.verticalScroll = c.scroll;
    f.renderer.Render(f.buf, f.completion);
    const std::string frame = f.writer->Take();
    int count = 0;
    for (std::size_t p = 0; (p = frame.find(thumb, p)) != std::string::npos; ++p) ++count;
    EXPECT_EQ(count, c.thumbRows) << c.total << "@" << c.scroll;
  }
}

TEST(RendererTest, SelectedRowIsBoldAndPreviewedInTheLine) {
  Fixture f(24, 80, {{"list-servers", "List"}, {"limits", "Limits"}});
  f.Type("li");
  f.completion.Next();
  f.renderer.Render(f.buf, f.completion);
  const std::string frame = f.writer->Take();
  EXPECT_NE(frame.find("\x1b[1;30;106m list-servers "), std::string::npos);
  f.screen.Feed(frame);
  EXPECT_EQ(f.screen.Row(0), "> list-servers");
  EXPECT_EQ(f.screen.c, 14);
  EXPECT_EQ(f.buf.Text(), "li");
}

TEST(RendererTest, LongLinesFoldAndRedrawWithoutDamage) {
  struct Case {
    int cols;
    std::string text;
    std::vector<std::string> rows;
    int endRow, endCol;
  } cases[] = {
      {20, std::string(45, 'x'), {"> " + std::string(18, 'x'), std::string(20, 'x'), "xxxxxxx"}, 2, 7},
      // The line ends exactly on the last column: the cursor goes to the next row.
      {10, "abcdefgh", {"> abcdefgh", ""}, 1, 0},
      // A wide character that does not fit the last column moves whole.
      {10, "a中文中文中文", {"> a中文中", "文中文"}, 1, 6},
  };
  for (const Case& c : cases) {
    Fixture f(12, c.cols, {});
    f.Type(c.text);
    f.Draw();
    for (int round = 0; round < 3; ++round) {
      for (std::size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(f.screen.Row(int(i)), c.rows[i]) << c.text;
      EXPECT_EQ(f.screen.r, c.endRow) << c.text;
      EXPECT_EQ(f.screen.c, c.endCol) << c.text;
      f.Draw();
    }
    f.buf.CursorLeft(1000);
    f.Draw();
    EXPECT_EQ(f.screen.r, 0) << c.text;
    EXPECT_EQ(f.screen.c, 2) << c.text;
    EXPECT_EQ(f.screen.Row(1), c.rows[1]) << c.text;
  }
}

TEST(RendererTest, MenuNearTheRightEdgeShiftsLeftAndComesBack) {
  Fixture f(12, 30, {{"alpha", "first"}, {"beta", "second"}});
  f.Type(std::string(24, 'y'));
  f.Draw();
  // Rows of 1 + 5 + 2 + 6 + 2 + 1 = 17 columns end on the last column.
  EXPECT_EQ(f.screen.Row(1), std::string(15, ' ') + "alpha  first");
  EXPECT_EQ(f.screen.Row(2), std::string(15, ' ') + "beta   second");
  EXPECT_EQ(f.screen.Row(3), "");
  EXPECT_EQ(f.screen.r, 0);
  EXPECT_EQ(f.screen.c, 26);
  f.Draw();
  EXPECT_EQ(f.screen.Row(2), std::string(15, ' ') + "beta   second");
  EXPECT_EQ(f.screen.c, 26);
}

TEST(RendererTest, MenuAtTheBottomScrollsTheScreenUp) {
  Fixture f(12, 40, Numbered(3));
  f.screen.Feed(std::string(11, '\n'));  // the prompt starts on the last row
  f.Type("x");
  f.Draw();
  EXPECT_EQ(f.screen.Row(8), "> x");
  EXPECT_EQ(f.screen.Row(9), "    item0  d0");
  EXPECT_EQ(f.screen.Row(11), "    item2  d2");
  EXPECT_EQ(f.screen.r, 8);
}

TEST(RendererTest, TooSmallWindow) {
  struct Case {
    int rows, cols;
    bool tooSmall;
  } cases[] = {{6, 80, true}, {7, 80, false}, {24, 3, true}, {24, 4, false}};
  for (const Case& c : cases) {
    Fixture f(c.rows, c.cols, {});
    f.Draw();
    EXPECT_EQ(f.screen.Row(0) == Renderer::kTooSmall.substr(0, std::size_t(c.cols)), c.tooSmall)
        << c.rows << "x" << c.cols;
  }
  Fixture none(24, 80, {});
  none.renderer.UpdateWinSize({24, 0});
  none.renderer.Render(none.buf, none.completion);
  EXPECT_EQ(none.writer->flushes, 0);  // nothing at all while the console has no columns
}

TEST(RendererTest, BreakLineLeavesTheLineAndANewRow) {
  Fixture f(24, 80, Numbered(3));
  f.renderer.prefix = "> orvex ";
  f.Type("configure list");
  f.Draw();
  f.renderer.BreakLine(f.buf);
  f.screen.Feed(f.writer->Take());
  EXPECT_EQ(f.screen.Row(0), "> orvex configure list");
  EXPECT_EQ(f.screen.Row(1), "");
  EXPECT_EQ(f.screen.r, 1);
  EXPECT_EQ(f.screen.c, 0);
}

TEST(RendererTest, BreakLineStartsFromTheLastFrame) {
  // Ctrl+D replaces the buffer before the line is finished.
  Fixture f(24, 80, {});
  f.Type("conf");
  f.Draw();
  Buffer fresh;
  f.renderer.BreakLine(fresh);
  f.screen.Feed(f.writer->Take());
  EXPECT_EQ(f.screen.Row(0), ">");
  EXPECT_EQ(f.screen.r, 1);
}

TEST(RendererTest, PromptComesBackAfterTheWindowGrows) {
  Fixture f(4, 80, {});
  f.screen.Feed("\n\n");
  f.Type("abc");
  f.Draw();
  EXPECT_EQ(f.screen.Row(0), Renderer::kTooSmall);
  f.renderer.UpdateWinSize({8, 80});
  f.screen = testing::Screen(8, 80);
  f.screen.Feed(std::string(Renderer::kTooSmall));
  f.Draw();
  EXPECT_EQ(f.screen.Row(0), "> abc");
  EXPECT_EQ(f.screen.c, 5);
}

TEST(RendererTest, TitleIsSetAndCleared) {
  Fixture f(24, 80, {});
  f.renderer.title = "orvex";
  f.renderer.Setup();
  EXPECT_EQ(f.writer->Take(), "\x1b]2;orvex\x07");
  f.renderer.TearDown();
  EXPECT_EQ(f.writer->Take(), "\x1b]2;\x07\x1b[J");
}

}  // namespace
}  // namespace orvex::lineeditor
