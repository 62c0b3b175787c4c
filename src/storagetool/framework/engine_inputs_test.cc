/*
 * Tests what the engines are handed: folder filters over an object filter, settings read from
 * configuration texts, the sink's and the filters' use of the console, and the printing of a
 * failure's lines. The settings are read through ReadRunSettings, so its handling of the texts is
 * covered too. Output is caught in fake consoles and compared whole, down to the newlines.
 */
#include "storagetool/framework/engine_inputs.h"
#include "storagetool/framework/run_settings.h"

#include <gtest/gtest.h>

#include "storagetool/framework/config_file.h"
#include "storagetool/framework/object_filter.h"
#include "storagetool/framework/run_context_test_support.h"

namespace orvex::storagetool::framework {
namespace {

// Each row asks about one name and time three ways: as an object, as a local file and as a local
// folder. Without matchFolder a folder skips the name patterns, so d.log passes as a local folder
// and fails as a file; with it "a/" fails all three, as it does not match *.txt.
TEST(EngineFilters, FoldersPassByNameOnlyWithMatchFolder) {
  const FilterArgs typed{.includes = {"*.txt"}, .excludes = {}, .timeRange = "20230101000000-*"};
  const auto filter = ObjectFilter::From(typed);
  ASSERT_TRUE(filter);
  // The range opens at the start of 2023: 1700000000 is in November 2023 and passes, 1600000000 is
  // in September 2020 and does not.
  const int64_t newer = 1700000000, older = 1600000000;
  struct Case {
    bool matchFolder;
    const char* name;
    int64_t time;
    bool object, localFile, localFolder;
  } cases[] = {
      {false, "a/b.txt", newer, true, true, true},
      {false, "a/b.txt", older, false, false, false},
      {false, "a/", newer, true, false, true},
      // A folder object is taken whatever its time; a local folder is not.
      {false, "a/", older, true, false, false},
      {true, "a/", newer, false, false, false},
      {true, "d.txt", newer, true, true, true},
      {false, "d.log", newer, false, false, true},
  };
  for (const Case& c : cases) {
    // filtersOf takes the range text apart from the filter, so it is given the same text the
    // filter was made from.
    transfer::FolderFilters filters =
        filtersOf(*filter, {.matchFolder = c.matchFolder, .timeRange = typed.timeRange}, ProcessConsole());
    EXPECT_EQ(filters.takesObject(c.name, c.time), c.object) << c.name << " mf " << c.matchFolder;
    EXPECT_EQ(filters.takesLocal(c.name, c.time, false), c.localFile) << c.name;
    EXPECT_EQ(filters.takesLocal(c.name, c.time, true), c.localFolder) << c.name << " mf " << c.matchFolder;
  }
}

// Saves the shared configuration map before each test and puts it back after, so that no test
// leaves a changed one to the next.
class EngineSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = Config().configMap; }
  void TearDown() override { Config().configMap = saved_; }
  ConfigMap saved_;
};

// Each row gives a configuration and the values expected from it: 1MB is 1024 * 1024 = 1048576,
// and a read buffer of 100 is raised to 4096 while a write buffer of 1024 is kept.
TEST_F(EngineSettingsTest, ConfigurationTextsBecomeTheEnginesValues) {
  struct Case {
    ConfigMap config;
    int maxRetryCount;
    int64_t rateLimitThreshold, writeBufferIoSize, readBufferIoSize;
    bool checkSourceChange;
  } cases[] = {
      // Missing keys: the defaults of the engines.
      {{}, 3, 0, 65536, 8192, false},
      {{{"maxRetryCount", "0"}, {"rateLimitThreshold", "1MB"}, {"checkSourceChange", "true"}},
       0, 1048576, 65536, 8192, true},
      // Not a number, or below 0: three retries; an unreadable rate: none.
      {{{"maxRetryCount", "x"}, {"rateLimitThreshold", "not a size"}, {"checkSourceChange", "TRUE"}},
       3, 0, 65536, 8192, false},
      {{{"maxRetryCount", "-1"}, {"writeBufferIoSize", "1024"}, {"readBufferIoSize", "100"}}, 3, 0, 1024, 4096, false},
      {{{"writeBufferIoSize", "big"}, {"readBufferIoSize", "big"}}, 3, 0, 65536, 8192, false},
  };
  for (const Case& c : cases) {
    const transfer::TransferSettings s = ReadRunSettings(c.config).engines;
    // The label is the map's first pair; an empty map has none to read, so it is named {}.
    const std::string named = c.config.empty() ? "{}" : c.config.begin()->first + "=" + c.config.begin()->second;
    EXPECT_EQ(s.maxRetryCount, c.maxRetryCount) << named;
    EXPECT_EQ(s.rateLimitThreshold, c.rateLimitThreshold) << named;
    EXPECT_EQ(s.writeBufferIoSize, c.writeBufferIoSize) << named;
    EXPECT_EQ(s.readBufferIoSize, c.readBufferIoSize) << named;
    EXPECT_EQ(s.checkSourceChange, c.checkSourceChange) << named;
  }
}

// The status list is carried as the text given, not split into numbers, and a switch that is not
// named stays off.
TEST_F(EngineSettingsTest, TheRunsSettingsCarryTheEnginesKeys) {
  const transfer::TransferSettings s =
      ReadRunSettings({{"abortHttpStatusForResumableTasks", "403,404"}, {"showProgressBar", "true"}}).engines;
  EXPECT_EQ(s.abortHttpStatusForResumableTasks, "403,404");
  EXPECT_TRUE(s.showProgressBar);
  EXPECT_FALSE(s.showBytesForCopy);
}

// A console that keeps each write apart: a line split over two writes can
// be cut by another thread's line.
class WritesConsole : public fakes::FakeConsole {
 public:
  std::vector<std::string> writes;
  // The bytes go on to the base class as well, so the fake still works as it does without this
  // override.
  void write(std::string_view bytes) override {
    writes.emplace_back(bytes);
    FakeConsole::write(bytes);
  }
};

TEST(EngineConsole, TheEnginesLinesAndQuestionsGoToTheRunsConsole) {
  WritesConsole console;
  const transfer::Sink sink = ToolSink(console);
  sink.line("Waiting to rename temporary file...");
  sink.line("");
  // Text and newline must arrive in one write, and an empty line as a lone newline.
  EXPECT_EQ(console.writes, (std::vector<std::string>{"Waiting to rename temporary file...\n", "\n"}));
  // The console's own lines are whole writes too.
  console.line("Task id is: 1");
  EXPECT_EQ(console.writes.back(), "Task id is: 1\n");

  const auto filter = ObjectFilter::From(FilterArgs{});
  ASSERT_TRUE(filter);
  for (const char* answer : {"n", "y"}) {
    fakes::FakeConsole asked;
    asked.answers = {answer};
    // With default arguments force is off, so the question is put to the console, and its answer
    // decides.
    EXPECT_EQ(filtersOf(*filter, {}, asked).confirmed("Upload [a]?"), answer == std::string("y"));
    EXPECT_EQ(asked.out, "Upload [a]?\n");
  }
}

// A failure with no `shown` prints nothing, just as a success does; the two lines of the last case
// come as one text, and one newline is added at its end.
TEST(EngineConsole, TheCommandShowsWhatTheEnginesFailureCarries) {
  transfer::TransferError walked = transfer::UncompletedError();
  walked.shown = "Error: a\nError: b";
  const struct {
    const char* name;
    transfer::Result<> done;
    std::string printed;
  } cases[] = {
      {"success", {}, ""},
      {"members shown one by one", transfer::Fail(transfer::UncompletedError()), ""},
      {"lines for the command", transfer::Fail(walked), "Error: a\nError: b\n"},
  };
  for (const auto& c : cases) {
    fakes::FakeConsole console;
    ShowEngineFailure(console, c.done);
    EXPECT_EQ(console.out, c.printed) << c.name;
  }
}

}  // namespace
}  // namespace orvex::storagetool::framework
