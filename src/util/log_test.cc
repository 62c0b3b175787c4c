/*
 * Exercises the log writer and the process logger against real files in a temporary folder, with a
 * fixed clock and the UTC time zone so that lines and rotated names can be compared exactly.
 * Console output goes to a string stream, where the tests look for warnings. Some tests call the
 * writer directly, others go through the process logger and its error hook. Since logger, hook,
 * clock and console settings are global, the fixture sets them up before each test and clears most
 * of them afterwards.
 */
#include "util/log.h"

#include <sys/stat.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "common/console.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "common/test_support.h"
#include "util/paths.h"

namespace orvex::util {
namespace {

namespace fs = std::filesystem;
using testing_support::EnvGuard;
using testing_support::ModeOf;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::UmaskGuard;
using testing_support::WriteFile;

// 2024-03-05 07:08:09.045 UTC
constexpr int64_t kNowMs = 1709622489045;
std::chrono::system_clock::time_point FixedNow() {
  return std::chrono::system_clock::time_point(std::chrono::milliseconds(kNowMs));
}

// Prepares the global state each test relies on. The log folder is only named, not created, so a
// test can tell from its absence that nothing was written.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    // Changing TZ has no sure effect on localtime_r until tzset has read it, here and again in
    // TearDown.
    tzset();
    common::MessageLanguage = "en";
    common::SetConsoleStream(&out_);
    common::SetAnsiColor(false);
    common::WarnMode = true;
    SetLogClock(&FixedNow);
    settings_.Path = dir_ / "log";
  }
  void TearDown() override {
    ResetCliLogger();
    // ResetCliLogger leaves the hook in place, so it is removed separately.
    common::SetErrorLogHook(nullptr);
    common::SetConsoleStream(nullptr);
    SetLogClock(nullptr);
    ::unsetenv("TZ");
    tzset();
  }
  std::string Current() const { return settings_.Path + "/orvex.log"; }
  // Empties the stream as it reads, so each check sees only the output since the last one.
  std::string Take() {
    std::string s = out_.str();
    out_.str("");
    return s;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(settings_.Path)) n.push_back(e.path().filename().string());
    // Directory iteration has no set order; sorting lets the result be compared with a plain list.
    std::sort(n.begin(), n.end());
    return n;
  }
  // Sets a file's modification time `days` before the fixed clock.
  static void Age(const std::string& path, int days) {
    struct utimbuf t {};
    // Works in seconds: the fixed clock without its 45 milliseconds, less 86400 for each day.
    t.actime = t.modtime = static_cast<time_t>(kNowMs / 1000 - days * 86400);
    ::utime(path.c_str(), &t);
  }

  TempDir dir_;
  CliLogger settings_;
  std::ostringstream out_;
};

TEST_F(LogTest, LineFormat) {
  struct Case {
    int level;
    std::string service, api, message, want;
  };
  const Case cases[] = {
      {kErrorLevel, "", "", "boom", "2024-03-05 07:08:09.045 ERROR [][] - boom\n"},
      {kWarningLevel, "CMP", "", "w", "2024-03-05 07:08:09.045 WARNING [CMP][] - w\n"},
      {kInfoLevel, "CMP", "ListServers", "i", "2024-03-05 07:08:09.045 INFO [CMP][ListServers] - i\n"},
      {9, "", "", "x", "2024-03-05 07:08:09.045 UNKNOWN [][] - x\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatLogLine(FixedNow(), c.level, c.service, c.api, c.message), c.want) << c.want;
  }
}

TEST_F(LogTest, ErrorsAreLoggedExceptUseErrors) {
  NewCliLogger(&settings_);
  CliLogError(common::CliErrorType{"fix your input", common::ErrTag::Use});
  // The first write would create the file, so its absence shows that the use error was dropped
  // before the writer was reached.
  EXPECT_FALSE(fs::exists(Current()));
  CliLogError(common::CliErrorType{"boom", common::ErrTag::Cli});
  // The names apply from here on: the entry already written keeps its empty brackets, the later
  // ones carry both names.
  SetCliLoggerFormat("CMP", "ListServers");
  // A plain string takes the template overload, which attaches no tag, so the line shows the bare
  // text.
  CliLogError(std::string("plain"));
  // Errorln reaches the log through the console hook; DebugAndLog too.
  common::Errorln(common::CliErrorType{"printed", common::ErrTag::OpenApi});
  common::Errorln(common::CliErrorType{"user", common::ErrTag::Use});
  common::DebugAndLog("traced");
  EXPECT_EQ(ReadFile(Current()),
            "2024-03-05 07:08:09.045 ERROR [][] - [CLI_ERROR]boom\n"
            "2024-03-05 07:08:09.045 ERROR [CMP][ListServers] - plain\n"
            "2024-03-05 07:08:09.045 ERROR [CMP][ListServers] - [OPENAPI_ERROR]printed\n"
            "2024-03-05 07:08:09.045 ERROR [CMP][ListServers] - traced\n");
}

TEST_F(LogTest, NothingHappensWithoutALogger) {
  CliLogError(common::CliErrorType{"boom", common::ErrTag::Cli});
  CliLogInfo("x");
  SetCliLoggerFormat("a", "b");
  NewCliLogger(nullptr);
  EXPECT_FALSE(HasCliLogger());
  // Even the folder must be missing, as the writer would have made it.
  EXPECT_FALSE(fs::exists(settings_.Path));
}

TEST_F(LogTest, LevelsDecideWhatIsWritten) {
  struct Case {
    int setLevel;
    std::string want;
  };
  const std::string e = "2024-03-05 07:08:09.045 ERROR [][] - e\n";
  const std::string w = "2024-03-05 07:08:09.045 WARNING [][] - w1\n";
  const std::string i = "2024-03-05 07:08:09.045 INFO [][] - i2 3\n";
  // Levels 1 and 5 are not accepted by SetLevel and become 0, which drops the error entry too.
  const Case cases[] = {
      {2, e}, {3, e + w}, {4, e + w + i}, {1, ""}, {5, ""}, {0, ""},
  };
  for (const Case& c : cases) {
    // Each case needs an empty log, because the writer only ever appends.
    fs::remove_all(settings_.Path);
    CliLogger s = settings_;
    s.SetLevel(c.setLevel);
    NewCliLogger(&s);
    CliLogError(std::string("e"));
    // The arguments also check the joining rule: text next to a number gets no blank ("w1"), two
    // numbers do ("i2 3").
    CliLogWarning("w", 1);
    CliLogInfo("i", 2, 3);
    EXPECT_EQ(fs::exists(Current()) ? ReadFile(Current()) : "", c.want) << c.setLevel;
  }
}

TEST_F(LogTest, InfoHelpersAlsoPrint) {
  // The default level is error, which would drop the information entry expected below.
  settings_.LogLevel = kInfoLevel;
  NewCliLogger(&settings_);
  CliLogInfoAndInfoln("shown");
  std::ostringstream w;
  CliLogErrorAndPrintln(&w, common::CliErrorType{"failed", common::ErrTag::Cli});
  // The error went to `w`, so the console stream holds the first text alone; of the two outputs of
  // the error, only the log line shows the tag.
  EXPECT_EQ(Take(), "shown\n");
  EXPECT_EQ(w.str(), "failed\n");
  EXPECT_EQ(ReadFile(Current()),
            "2024-03-05 07:08:09.045 INFO [][] - shown\n"
            "2024-03-05 07:08:09.045 ERROR [][] - [CLI_ERROR]failed\n");
}

TEST_F(LogTest, RotatesOnlyAboveTheSizeLimit) {
  settings_.MaxFileSize = 1;
  const std::string line = FormatLogLine(FixedNow(), kErrorLevel, "", "", "next");
  const std::string rotated = settings_.Path + "/orvex.20240305070809.log";
  fs::create_directories(settings_.Path);

  // Exactly 1 MiB is not above the limit, so the line is appended in place; one byte more, further
  // down, triggers the rotation.
  WriteFile(Current(), std::string(1048576, 'x'));
  EXPECT_EQ(settings_.Write(line), line.size());
  EXPECT_FALSE(fs::exists(rotated));
  EXPECT_EQ(fs::file_size(Current()), 1048576 + line.size());

  WriteFile(Current(), std::string(1048577, 'x'));
  settings_.Write(line);
  EXPECT_EQ(fs::file_size(rotated), 1048577u);
  // The old content has moved to the rotated name, and opening the log afterwards created a new
  // file with just this line.
  EXPECT_EQ(ReadFile(Current()), line);

  // A second rotation within the same second keeps the first rotated file.
  WriteFile(Current(), std::string(1048577, 'y'));
  // The fixed clock gives the same stamp again, so the rotated name is taken and the line is added
  // to the oversize file.
  settings_.Write(line);
  EXPECT_EQ(ReadFile(rotated), std::string(1048577, 'x'));
  EXPECT_EQ(fs::file_size(Current()), 1048577 + line.size());

  // 0 turns rotation off.
  settings_.MaxFileSize = 0;
  fs::remove(rotated);
  settings_.Write(line);
  EXPECT_FALSE(fs::exists(rotated));
}

TEST_F(LogTest, PrunesByCountOnlyRotatedFiles) {
  // It sorts before the real rotated files, so it would be the first to go if folders counted.
  fs::create_directories(settings_.Path + "/orvex.20200101000000.log");  // a folder
  for (const char* n : {"orvex.20240101000000.log", "orvex.20240102000000.log", "orvex.20240103000000.log",
                        "orvex.20240104000000.log", "orvex.20240105000000.log", "orvex.a.b.log",
                        "other.20240101000000.log", "orvex.20240101000000.txt"}) {
    WriteFile(settings_.Path + "/" + n, "old");
  }
  settings_.MaxFileNum = 3;
  // Five entries qualify and three may stay, so the files of 1 and 2 January go. The age limit is
  // off by default; "orvex.a.b.log" has one dot too many, and the last two differ in prefix or
  // ending.
  settings_.RemoveUnnecessaryFile();
  EXPECT_EQ(Names(), (std::vector<std::string>{"orvex.20200101000000.log", "orvex.20240101000000.txt",
                                               "orvex.20240103000000.log", "orvex.20240104000000.log",
                                               "orvex.20240105000000.log", "orvex.a.b.log",
                                               "other.20240101000000.log"}));
}

TEST_F(LogTest, PrunesByAgeBeforeCount) {
  fs::create_directories(settings_.Path);
  struct File {
    const char* name;
    int ageDays;
    bool kept;
  };
  // The cut-off is 27 February 07:08:09. The second file's name is older than that but its
  // modification time is not, so it must stay: age is not read from the name.
  const File files[] = {
      {"orvex.20240220000000.log", 8, false},
      {"orvex.20240225000000.log", 6, true},
      {"orvex.20240305000000.log", 0, true},
  };
  for (const File& f : files) {
    WriteFile(settings_.Path + "/" + f.name, "x");
    Age(settings_.Path + "/" + f.name, f.ageDays);
  }
  WriteFile(Current(), "current");
  Age(Current(), 30);  // the current file never counts
  settings_.LogRetentionPeriod = 7;
  // A limit above the number of files leaves the age rule as the only one that can delete.
  settings_.MaxFileNum = 10;
  settings_.RemoveUnnecessaryFile();
  for (const File& f : files) EXPECT_EQ(fs::exists(settings_.Path + "/" + f.name), f.kept) << f.name;
  EXPECT_TRUE(fs::exists(Current()));

  // Both limits off: nothing is touched.
  Age(settings_.Path + "/orvex.20240225000000.log", 100);
  settings_.LogRetentionPeriod = 0;
  settings_.MaxFileNum = 0;
  settings_.RemoveUnnecessaryFile();
  EXPECT_TRUE(fs::exists(settings_.Path + "/orvex.20240225000000.log"));
}

TEST_F(LogTest, FilesAndFoldersOwnerOnlyUnderAnyUmask) {
  // The last mask takes write permission from the owner as well: 0700 would become 0500 and 0600
  // would become 0400, so the expected modes cannot come from the creation mode alone.
  for (mode_t mask : {mode_t(0), mode_t(077), mode_t(0277)}) {
    UmaskGuard um(mask);
    CliLogger s = settings_;
    // The name contains the mask in decimal (63 for 077), so each pass starts with folders that do
    // not exist.
    s.Path = dir_ / ("u" + std::to_string(mask) + "/nested/log");
    s.Write("line\n");
    EXPECT_EQ(ModeOf(s.Path), 0700u) << mask;
    EXPECT_EQ(ModeOf(dir_ / ("u" + std::to_string(mask))), 0700u) << mask;
    EXPECT_EQ(ModeOf(s.Path + "/orvex.log"), 0600u) << mask;
  }
}

TEST_F(LogTest, FailedWriteIsOnlyAWarning) {
  // The log folder cannot exist: its parent is a regular file.
  WriteFile(dir_ / "blocker", "");
  CliLogger s = settings_;
  s.Path = dir_ / "blocker/log";
  std::string line = "2024-03-05 07:08:09.045 ERROR [][] - x\n";
  // The result is 0 and not the line's length, so Write got past its folder step. Pruning comes
  // before opening the file, which is why its warning is the first of the two below.
  EXPECT_EQ(s.Write(line), 0u);
  // Pruning cannot list the folder either; both say so as warnings.
  EXPECT_EQ(Take(), "Failed to clear logs. Cause: " + std::string(std::strerror(ENOTDIR)) +
                        "\nFailed to record logs. Cause: " + std::strerror(ENOTDIR) + "\n");

  // The current log name is taken by a folder.
  fs::create_directories(settings_.Path + "/orvex.log");
  // The name has a single dot, so pruning leaves the folder alone; it is opening it for writing
  // that fails.
  EXPECT_EQ(settings_.Write(line), 0u);
  EXPECT_NE(Take().find("Failed to record logs. Cause: "), std::string::npos);

  // With warnings off the failure is silent; the caller never sees an error.
  common::WarnMode = false;
  // This logger still points at the unusable folder, so the hook's write fails while Errorln
  // prints as usual.
  NewCliLogger(&s);
  common::Errorln(common::CliErrorType{"still printed", common::ErrTag::Cli});
  EXPECT_EQ(Take(), "[CLI_ERROR]still printed\n");
  // The flag is global and TearDown does not touch it.
  common::WarnMode = true;
}

}  // namespace
}  // namespace orvex::util
