#include "cli/interactive_mode.h"

#include <gtest/gtest.h>

#include "cli/dispatch.h"
#include "config/testing_home.h"
#include "lineeditor/prompt.h"
#include "model/builtin_commands.h"

namespace orvex::cli {
namespace {

class InteractiveModeTest : public config::testing::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    common::InteractiveFlag = true;
    saved_ = Hooks();
    Hooks().SystemHelp = [this](model::Context&) { ran_.push_back("help"); };
    model::InstallBuiltinHandlers({{"version", [this](model::Context& c) {
                                      std::string words;
                                      for (const auto& [k, v] : c.InputParams) words.append("--").append(k).append(";");
                                      ran_.push_back("version" + words);
                                    }}});
    lineeditor::Interrupted = lineeditor::ShowQuitTips = false;
    Input("y\n");  // the privacy question of the first line
    Executor("");  // starts every case with an empty completer cache
    ran_.clear();
    out_.str("");
  }
  void TearDown() override {
    Hooks() = saved_;
    model::InstallBuiltinHandlers({});
    HomeTest::TearDown();
  }
  std::vector<std::string> Texts(const std::string& text, int cursor) {
    std::vector<std::string> texts;
    for (const auto& s : PromptComplete(lineeditor::Document(text, cursor))) texts.push_back(s.Text);
    return texts;
  }
  bool Offers(const std::string& text, int cursor, const std::string& want) {
    const auto texts = Texts(text, cursor);
    return std::find(texts.begin(), texts.end(), want) != texts.end();
  }
  std::vector<std::string> ran_;
  DispatchHooks saved_;
};

TEST_F(InteractiveModeTest, ExecutorTrimsBlanksAndSplitsLikeAShell) {
  Executor("  version  ");
  Executor("");
  Executor("version \"--a=x y\"");
  EXPECT_EQ(ran_, (std::vector<std::string>{"version", "help", "version--a;"})) << Output();
}

TEST_F(InteractiveModeTest, LinesThatCannotBeSplitAreDropped) {
  struct Case {
    std::string line;
    std::string want;
  } cases[] = {
      {"version \"--a=b",
       "[USE_ERROR]If the value of a command parameter ends with '\\\"', replace it with '\\\\\"' to avoid "
       "parsing errors.\n[USE_ERROR]Command parsing failed. Cause: EOF found when expecting closing quote\n"},
      {"version 'x", "Cause: EOF found when expecting closing quote\n"},
      {"version x\\", "[USE_ERROR]Command parsing failed. Cause: EOF found after escape character\n"},
  };
  for (const Case& c : cases) {
    out_.str("");
    Executor(c.line);
    EXPECT_NE(Output().find(c.want), std::string::npos) << c.line << "\n" << Output();
    EXPECT_TRUE(ran_.empty()) << c.line;
  }
  out_.str("");
  Executor("version x\\");
  EXPECT_EQ(Output().find("If the value"), std::string::npos);
}

TEST_F(InteractiveModeTest, InteractiveInsideTheShellIsRefused) {
  Executor("--interactive");
  EXPECT_NE(Output().find("[USE_ERROR]This command is not supported in the interactive mode."), std::string::npos)
      << Output();
}

TEST_F(InteractiveModeTest, CompletionFiltersIgnoringCase) {
  EXPECT_TRUE(Offers("ver", 3, "version"));
  Executor("");
  EXPECT_TRUE(Offers("VER", 3, "version"));
  Executor("");
  EXPECT_EQ(Texts("vers", 4), (std::vector<std::string>{"version"}));
}

TEST_F(InteractiveModeTest, CacheSkipsDeletionsAndCursorMoves) {
  EXPECT_TRUE(Offers("ve", 2, "version"));
  EXPECT_TRUE(Texts("", 0).empty());           // the empty document after each key
  EXPECT_TRUE(Offers("ve", 2, "version"));     // unchanged text, cursor where it was (Tab)
  EXPECT_TRUE(Texts("v", 1).empty());          // Backspace
  EXPECT_TRUE(Offers("ve", 2, "version"));     // typed again
  EXPECT_TRUE(Texts("ve", 1).empty());         // Left
  EXPECT_FALSE(Texts("ve", 1).empty());        // Tab with the cursor there
  lineeditor::Interrupted = true;              // Ctrl+C forgets what was completed
  EXPECT_FALSE(Texts("", 0).empty());
  EXPECT_FALSE(lineeditor::Interrupted);
}

TEST_F(InteractiveModeTest, SecondCtrlCPrintsTheQuitTip) {
  lineeditor::ShowQuitTips = true;
  PromptComplete(lineeditor::Document());
  EXPECT_EQ(Output(), "Press `Ctrl+C` for new command line. Press `Ctrl+D` to exit interactive mode.\n");
  EXPECT_FALSE(lineeditor::ShowQuitTips);
}

TEST_F(InteractiveModeTest, BrokenConfigurationStillCompletesConfigure) {
  std::filesystem::create_directories(util::ConfigDirPath);
  std::ofstream(util::ConfigFilePath) << R"({"language":"xx","profiles":[]})";
  EXPECT_TRUE(Texts("ver", 3).empty());
  EXPECT_TRUE(Offers("configure se", 12, "set"));
}

}  // namespace
}  // namespace orvex::cli
