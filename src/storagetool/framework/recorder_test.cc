/*
 * Checks the recorders through what reaches their files and error texts: records escaped onto one
 * line and restored, the time stamp in front of a report record, and the refusals of a snapshot
 * path. The escaping cases run both ways. The file cases close the recorder before reading the
 * file back, and a fake clock makes the expected stamp predictable.
 */
#include "storagetool/framework/recorder.h"

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "storagetool/framework/run_context_test_support.h"

namespace orvex::storagetool::framework {
namespace {

TEST(RecorderTest, EscapingKeepsEveryRecordOnOneLine) {
  const struct {
    std::string record, escaped;
  } cases[] = {
      {"a\\b\nforged,record\r\\n, comma", "a\\\\b\\nforged,record\\r\\\\n, comma"},
      {"plain, text", "plain, text"},
      {"\nfirst", "\\nfirst"},
      {"last\\", "last\\\\"},
      {"r\rn\nb\\", "r\\rn\\nb\\\\"},  // the first special character last in the scan order
      {"", ""},
  };
  for (const auto& c : cases) {
    const std::string escaped = EscapeReportRecord(c.record);
    EXPECT_EQ(escaped, c.escaped);
    EXPECT_EQ(UnescapeReportRecord(escaped), c.record);
  }
  EXPECT_EQ(UnescapeReportRecord("plain, text"), "plain, text");
  // A lone backslash at the end has no partner to form an escape with and comes back as it is.
  EXPECT_EQ(UnescapeReportRecord("trailing\\"), "trailing\\");
}

TEST(RecorderTest, ReportRecordsCarryTheTimeStamp) {
  testing_support::TempDir dir;
  fakes::FakeClock clock;
  clock.wall = std::chrono::system_clock::time_point{std::chrono::seconds{1700000000}};
  auto r = ReportRecorder::Open(dir / "cp_failed_report", 1 << 20, 3, {"CST", 8}, clock);
  ASSERT_TRUE(r);
  (*r)->doRecord("bad\nname.txt, vlt://b/k, error");
  (*r)->doClose();
  const std::string text = testing_support::ReadFile(dir / "cp_failed_report.txt");
  ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  // The run's clock, in the report's zone.
  EXPECT_TRUE(text.starts_with(assist::FormatLogTime(clock.wall, {"CST", 8}) + " ")) << text;
  const size_t z = text.find("ZZ ");
  ASSERT_EQ(z, 23u) << text;
  // Skips "ZZ " and leaves off the closing newline: for n escaped characters the text is 23+3+n+1
  // long, so the length taken is n.
  EXPECT_EQ(UnescapeReportRecord(text.substr(z + 3, text.size() - z - 4)), "bad\nname.txt, vlt://b/k, error");
}

TEST(RecorderTest, SnapshotFaults) {
  testing_support::TempDir dir;
  EXPECT_EQ(SnapshotRecorder::Open(" ").error().Error(), "The snapshotPath [ ] is not valid");
  EXPECT_EQ(SnapshotRecorder::Open(dir.path()).error().Error(), "snapshotPath:[" + dir.path() + "] is a directory");
  auto s = SnapshotRecorder::Open(dir / "snap");
  ASSERT_TRUE(s);
  (*s)->doRecord("/a/b,1700000000");
  (*s)->doClose();
  // Unlike a report record, a snapshot record gets no time stamp, only its newline.
  EXPECT_EQ(testing_support::ReadFile(dir / "snap"), "/a/b,1700000000\n");
}

}  // namespace
}  // namespace orvex::storagetool::framework
