#include "common/console.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <thread>

#include "common/test_support.h"

namespace orvex::common {
namespace {

using testing_support::EnvGuard;

// Captures console output; restores flags and streams afterwards.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetConsoleStream(&out_);
    SetAnsiColor(true);
    WarnMode = true;
    DebugFlag = false;
  }
  void TearDown() override {
    SetConsoleStream(nullptr);
    SetErrorLogHook(nullptr);
    WarnMode = true;
    DebugFlag = false;
  }
  std::string Take() {
    std::string s = out_.str();
    out_.str("");
    return s;
  }
  std::ostringstream out_;
};

TEST(ErrorTagTest, TagsAndPrintedForm) {
  struct Case {
    const char* name;
    CliErrorType got;
    std::string printed;
  };
  const Case cases[] = {
      {"existing tag kept", AddErrorTag(CliErrorType{"m", ErrTag::Use}, ErrTag::Cli), "[USE_ERROR]m"},
      {"empty tag takes new one", AddErrorTag(CliErrorType{"m", ErrTag::None}, ErrTag::Cli), "[CLI_ERROR]m"},
      {"text becomes error", OpenApiTagError(std::string("boom")), "[OPENAPI_ERROR]boom"},
      {"network", NetWorkTagError(std::string("x")), "[NETWORK_ERROR]x"},
      {"api explorer", ApiExplorerTagError(std::string("y")), "[APIE_ERROR]y"},
      {"reset keeps tag", ResetErrorMessage(CliErrorType{"old", ErrTag::Use}, "new"), "[USE_ERROR]new"},
      {"reset of untagged", ResetErrorMessage(CliErrorType{"old"}, "bare"), "bare"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got.GetErrorMessage(), c.printed) << c.name;
  EXPECT_EQ(CliTagError(std::string("msg")).Error(), "msg");
}

TEST_F(ConsoleTest, StyledRoutines) {
  struct Case {
    const char* name;
    std::function<void()> print;
    bool ansi;
    std::string want;
  };
  const Case cases[] = {
      {"Infoln two texts", [] { Infoln("a", "b"); }, true, "\x1b[1;92ma b\x1b[0m\n"},
      {"InfoWithOutLineWrap two texts", [] { InfoWithOutLineWrap("a", "b"); }, true, "\x1b[1;92mab\x1b[0m"},
      {"no-line blanks only between non-texts", [] { NoteWithOutLineWrap("a", 1, 2, "b", true); }, true,
       "\x1b[1;96ma1 2btrue\x1b[0m"},
      {"Infoln no argument", [] { Infoln(); }, true, "\n"},
      {"Infoln numbers", [] { Infoln(1, 2.5, false); }, true, "\x1b[1;92m1 2.5 false\x1b[0m\n"},
      {"Warnln", [] { Warnln("w"); }, true, "\x1b[1;93mw\x1b[0m\n"},
      {"WarnPrintf", [] { WarnPrintf("%d-%s|%v", 3, "x", "y"); }, true, "\x1b[1;93m3-x|y\x1b[0m"},
      {"Noteln", [] { Noteln("n"); }, true, "\x1b[1;96mn\x1b[0m\n"},
      {"NoteWrite", [] { NoteWrite("n", "m"); }, true, "\x1b[1;96mn m\x1b[0m\n"},
      {"Question", [] { QuestionWithOutLineWrap("q?"); }, true, "\x1b[1;97mq?\x1b[0m"},
      {"Confirmation", [] { ConfirmationWithOutLineWrap("ok? (y/N): "); }, true, "\x1b[1;93mok? (y/N): \x1b[0m"},
      {"Errorln error", [] { Errorln(CliErrorType{"m", ErrTag::Cli}); }, true, "\x1b[1;91m[CLI_ERROR]m\x1b[0m\n"},
      {"Errorln other value", [] { Errorln(42); }, true, "\x1b[1;91m42\x1b[0m\n"},
      {"Errorln null", [] { Errorln(nullptr); }, true, "\x1b[1;91m<nil>\x1b[0m\n"},
      {"plain Infoln", [] { Infoln("a", "b"); }, false, "a b\n"},
      {"plain Errorln", [] { Errorln(CliErrorType{"m", ErrTag::Use}); }, false, "[USE_ERROR]m\n"},
      {"plain confirmation", [] { ConfirmationWithOutLineWrap("x"); }, false, "x"},
  };
  for (const Case& c : cases) {
    SetAnsiColor(c.ansi);
    c.print();
    EXPECT_EQ(Take(), c.want) << c.name;
  }
}

TEST_F(ConsoleTest, WarningsSilentWhileWarnModeOff) {
  SetWarnMode(false);
  Warnln("w");
  WarnPrintf("%s", "w");
  WarnWithOutLineWrap("w");
  EXPECT_EQ(Take(), "");
  Infoln("still");
  EXPECT_EQ(Take(), "\x1b[1;92mstill\x1b[0m\n");
}

TEST_F(ConsoleTest, WritePrintUsesFormatOnlyWithWriter) {
  std::ostringstream w;
  WritePrint(&w, "%s=%d\n", "n", 5);
  EXPECT_EQ(w.str(), "n=5\n");
  WritePrint(nullptr, "%s=%d\n", "n", 5);
  EXPECT_EQ(Take(), "n 5\n");
  // A broken format never throws.
  WritePrint(&w, "%d", "text");
  EXPECT_NE(w.str().find("text"), std::string::npos);
}

TEST_F(ConsoleTest, ErrorlnPassesEveryErrorToTheLogHook) {
  static std::vector<CliErrorType> logged;
  logged.clear();
  SetErrorLogHook([](const CliErrorType& e) { logged.push_back(e); });
  Errorln(CliErrorType{"bad", ErrTag::Cli});
  Errorln(std::string("plain"));
  DebugAndLog("traced");
  ASSERT_EQ(logged.size(), 3u);
  EXPECT_EQ(logged[0], (CliErrorType{"bad", ErrTag::Cli}));
  EXPECT_EQ(logged[1], (CliErrorType{"plain", ErrTag::None}));
  EXPECT_EQ(logged[2], (CliErrorType{"traced", ErrTag::None}));
}

TEST(ColorSupportTest, ByEnvironment) {
  struct Case {
    const char* term;
    const char* conEmu;
    const char* ansicon;
    const char* colorterm;
    bool want;
  };
  const Case cases[] = {
      {"xterm-256color", nullptr, nullptr, nullptr, true},
      {"myxtermish", nullptr, nullptr, nullptr, true},
      {"alacritty", nullptr, nullptr, nullptr, true},
      {"screen-256color", nullptr, nullptr, nullptr, true},
      {"tmux-256color", nullptr, nullptr, nullptr, true},
      {"rxvt-unicode-256color", nullptr, nullptr, nullptr, true},
      {"alacritty-direct", nullptr, nullptr, nullptr, false},
      {"screen", nullptr, nullptr, nullptr, false},
      {"dumb", nullptr, nullptr, nullptr, false},
      {nullptr, "ON", nullptr, nullptr, true},
      {nullptr, "on", nullptr, nullptr, false},
      {nullptr, nullptr, "1", nullptr, true},
      {nullptr, nullptr, "", nullptr, false},
      {nullptr, nullptr, nullptr, "truecolor", true},
      {nullptr, nullptr, nullptr, "24bit", false},
      {nullptr, nullptr, nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    EnvGuard t("TERM", c.term), e("ConEmuANSI", c.conEmu), a("ANSICON", c.ansicon), ct("COLORTERM", c.colorterm);
    EXPECT_EQ(IsSupportColor(), c.want) << (c.term ? c.term : "") << "/" << (c.conEmu ? c.conEmu : "") << "/"
                                        << (c.ansicon ? c.ansicon : "") << "/" << (c.colorterm ? c.colorterm : "");
  }
}

TEST_F(ConsoleTest, DebugTraceLine) {
  EnvGuard cl("COMP_LINE", nullptr), cp("COMP_POINT", nullptr);
  CLIDebug("off");
  EXPECT_EQ(Take(), "");
  DebugFlag = true;
  CLIDebug("hello");
  CLIDebug("ends\n");
  std::regex line(R"(\[debug info\] \d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} hello\n)"
                  R"(\[debug info\] \d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} ends\n)");
  std::string got = Take();
  EXPECT_TRUE(std::regex_match(got, line)) << got;
}

TEST_F(ConsoleTest, NoDebugTraceDuringCompletion) {
  DebugFlag = true;
  for (const char* var : {"COMP_LINE", "COMP_POINT"}) {
    EnvGuard cl("COMP_LINE", nullptr), cp("COMP_POINT", nullptr);
    EnvGuard set(var, "orvex ec");
    CLIDebug("hidden");
    EXPECT_EQ(Take(), "") << var;
  }
}

TEST(DebugTracePrefixTest, LocalDateAndTime) {
  EnvGuard tz("TZ", "UTC");
  tzset();
  // 2024-03-05 07:08:09 UTC
  auto t = std::chrono::system_clock::from_time_t(1709622489);
  EXPECT_EQ(DebugTracePrefix(t), "[debug info] 2024/03/05 07:08:09 ");
}

TEST(AnonymizePartialTest, MasksByCharacterCount) {
  struct Case {
    std::string in;
    std::string want;
  };
  const Case cases[] = {
      {"", ""},
      {"a", "*"},
      {"ab", "**"},
      {"abc", "a*c"},
      {"abcdef", "a****f"},
      {"abcdefg", "abc****efg"},
      {"AKIDEXAMPLEKEY123456", "AKI****456"},
      {"密钥", "**"},
      {"密钥密钥", "密**钥"},
      {"密钥密钥密钥密", "密钥密****密钥密"},
      // Invalid bytes count one each and show as U+FFFD.
      {"\xff\xfe" "abcde", "\xEF\xBF\xBD\xEF\xBF\xBD" "a****cde"},
      {"a\xe5\xaf", "a*\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) EXPECT_EQ(AnonymizePartial(c.in), c.want) << c.in;
}

TEST_F(ConsoleTest, SpinnerShowsDotsUntilTheQueueCloses) {
  SetAnsiColor(false);
  Channel<bool> done;
  std::thread spin([&] { SpinnerDuringBusy(done, "Polling", std::chrono::milliseconds(5)); });
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  done.Close();
  spin.join();
  std::string got = Take();
  const std::string head = "Polling", tail = "\rPolling...\n";
  ASSERT_GE(got.size(), head.size() + tail.size());
  EXPECT_EQ(got.substr(0, head.size()), head);
  EXPECT_EQ(got.substr(got.size() - tail.size()), tail);
  // Between them: three dots, then the wipe, over and over.
  std::string ticks = got.substr(head.size(), got.size() - head.size() - tail.size());
  std::string cycle;
  while (cycle.size() < ticks.size() + 12) cycle += "...\b\b\b   \b\b\b";
  EXPECT_GE(ticks.size(), 4u) << "no ticks seen";
  EXPECT_EQ(ticks, cycle.substr(0, ticks.size()));
}

TEST_F(ConsoleTest, SpinnerReturnsOnAValueAndIsSilentWithWarningsOff) {
  SetAnsiColor(false);
  Channel<int> q;
  q.Send(1);
  SpinnerDuringBusy(q, "Wait");
  EXPECT_EQ(Take(), "Wait\rWait...\n");

  WarnMode = false;
  Channel<int> closed;
  closed.Close();
  SpinnerDuringBusy(closed, "Wait");
  EXPECT_EQ(Take(), "");
}

}  // namespace
}  // namespace orvex::common

namespace orvex::common {
namespace {

TEST(SprintfTest, AnyValueFitsTextConversions) {
  EXPECT_EQ(Sprintf("API response status code is %s.", 401), "API response status code is 401.");
  EXPECT_EQ(Sprintf("%v and %v", 2.5, true), "2.5 and true");
  EXPECT_EQ(Sprintf("%d items", 3), "3 items");
  EXPECT_EQ(Sprintf("%s", std::string("text")), "text");
}

}  // namespace
}  // namespace orvex::common
