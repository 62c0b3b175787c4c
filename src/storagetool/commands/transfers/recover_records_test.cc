#include "storagetool/commands/transfers/recover_records.h"

#include <gtest/gtest.h>

#include "storagetool/framework/recorder.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

namespace {

std::string line(std::string_view record) { return "2026-12-29T02:00:00.000ZZ " + EscapeReportRecord(record); }

TEST(ParseFailedRecordTest, ModesAndFields) {
  struct Case {
    std::string record;
    int mode;
    std::string local, bucket, key, versionId, dstBucket, dstKey;
  };
  const Case cases[] = {
      {"1024B, /data/a.txt --> vlt://b/dir/a.txt, cost [20], status [500], error code [x], error message [m], "
       "request id [r]",
       0, "/data/a.txt", "b", "dir/a.txt", "", "", ""},
      {"n/a, /d/x --> vlt://b/k?versionId=v, n/a, n/a, n/a, error message [e], n/a", 0, "/d/x", "b",
       "k?versionId=v", "", "", ""},
      {"5B, vlt://b/k?versionId=abc --> /tmp/k, cost [1], status [404], error code [], error message [], request id []",
       1, "/tmp/k", "b", "k", "abc", "", ""},
      {"5B, vlt://b/?versionId=abc --> vlt://c/z, cost [1], status [500], error code [], error message [], request id "
       "[]",
       2, "", "b", "?versionId=abc", "", "c", "z"},
      // Keys and paths holding the separators stay whole.
      {"5B, /a --> b/f,1.txt --> vlt://b/x, y --> z.txt, cost [3], status [500], error code [], error message [a, "
       "cost [9]], request id []",
       0, "/a --> b/f,1.txt", "b", "x, y --> z.txt", "", "", ""},
      {"5B, vlt://b/line\nbreak --> /out/line\nbreak, n/a, status [403], error code [], error message [], request id "
       "[]",
       1, "/out/line\nbreak", "b", "line\nbreak", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    auto task = parseFailedRecord(line(c.record));
    ASSERT_TRUE(task.has_value());
    EXPECT_EQ(task->mode, c.mode);
    EXPECT_EQ(task->local, c.local);
    EXPECT_EQ(task->bucket, c.bucket);
    EXPECT_EQ(task->key, c.key);
    EXPECT_EQ(task->versionId, c.versionId);
    EXPECT_EQ(task->dstBucket, c.dstBucket);
    EXPECT_EQ(task->dstKey, c.dstKey);
  }
}

TEST(ParseFailedRecordTest, KeysAndPathsKeepEveryByte) {
  using namespace std::string_literals;
  const std::string tail = ", cost [1], status [500], error code [], error message [], request id []";
  for (const std::string& name : {"  "s, " lead and trail "s, "nul\0x"s, "ctl\x01\x1b[31m\t"s, "bad\xff\xfe"s,
                                  "back\\slash\\n"s, "cr\rlf\n"s}) {
    SCOPED_TRACE(name);
    auto up = parseFailedRecord(line("5B, /d/" + name + " --> vlt://b/" + name + tail));
    ASSERT_TRUE(up.has_value());
    EXPECT_EQ(up->local, "/d/" + name);
    EXPECT_EQ(up->key, name);
    auto down = parseFailedRecord(line("5B, vlt://b/" + name + " --> /d/" + name + tail));
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->key, name);
    EXPECT_EQ(down->local, "/d/" + name);
    auto copy = parseFailedRecord(line("5B, vlt://b/" + name + " --> vlt://c/" + name + tail));
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->key, name);
    EXPECT_EQ(copy->dstKey, name);
  }
}

TEST(ParseFailedRecordTest, RecordsCutAtAnyFieldGiveNoTask) {
  const std::string record =
      "5B, vlt://b/k --> /out/k, cost [1], status [500], error code [c], error message [m], request id [r]";
  // Cut before the trailing fields begin, no route is left to trust.
  const size_t trailing = record.find(", cost [");
  for (size_t cut = 0; cut < trailing; ++cut) {
    SCOPED_TRACE(record.substr(0, cut));
    EXPECT_FALSE(parseFailedRecord(line(record.substr(0, cut))).has_value());
  }
}

TEST(ParseFailedRecordTest, LinesThatAreNoRecords) {
  for (std::string_view record : {
           "[src size, src --> dst, cost(ms), status code, error code, error message, request id]",
           "Failed count: 1/2",
           "5B, /a --> vlt:///k, cost [1], status [500], error code [], error message [], request id []",
           "5B, /a --> vlt://b/, cost [1], status [500], error code [], error message [], request id []",
           "5B, vlt://b/k --> relative/path, cost [1], status [500], error code [], error message [], request id []",
       }) {
    SCOPED_TRACE(record);
    EXPECT_FALSE(parseFailedRecord(line(record)).has_value());
  }
  EXPECT_FALSE(parseFailedRecord("no stamp here").has_value());
}

TEST(FailureRecordRouteTest, FailureRecordsWhetherOrNotTheyCanBeTakenUp) {
  struct Case {
    std::string line;
    std::optional<std::string> route;
    bool record;
  };
  const Case cases[] = {
      {line("n/a, vlt://b/d/../e.txt --> , n/a, status [0], error code [], error message [x], request id []"),
       "n/a, vlt://b/d/../e.txt --> ", true},
      {line("5B, vlt://b/k --> /tmp/k, n/a, n/a, error code [AbortError], error message [Task is aborted], n/a"),
       "5B, vlt://b/k --> /tmp/k", true},
      {line("Start at 2026-12-29 02:00:00 +0000 UTC\n"), std::nullopt, true},
      {line("[file size, src --> dst, cost(ms), status code, error code, error message, request id]"), std::nullopt,
       true},
      {line("Failed count: 1/2"), std::nullopt, true},
      {line("End at 2026-12-29 02:00:00 +0000 UTC, cost [8]"), std::nullopt, true},
      {"", std::nullopt, false},
      {"garbage without a stamp", std::nullopt, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failureRecordRoute(c.line), c.route) << c.line;
    EXPECT_EQ(isReportRecord(c.line), c.record) << c.line;
  }
  // The first is what the folder download records for a refused key:
  // a failure record that parseFailedRecord cannot take up.
  EXPECT_FALSE(parseFailedRecord(cases[0].line));
}

}  // namespace
}  // namespace orvex::storagetool::commands::transfers

namespace orvex::storagetool::commands::transfers {
namespace {

TEST(CopyUnitsTest, PartsOfTheCopyEngine) {
  constexpr int64_t MiB = 1024 * 1024;
  constexpr int64_t GiB = 1024 * MiB;
  const struct {
    int64_t size, threshold, partSize, want;
  } cases[] = {
      {0, 50 * MiB, 9 * MiB, 1},
      {50 * MiB - 1, 50 * MiB, 9 * MiB, 1},
      {50 * MiB, 50 * MiB, 10 * MiB, 5},
      {50 * MiB + 1, 50 * MiB, 10 * MiB, 6},     // a remainder is one more part
      {100 * GiB, 200 * GiB, 10 * MiB, 10000},   // 5 GiB and more always goes in parts; at most 10000
      {100 * GiB + 1, 200 * GiB, 10 * MiB, 10000},
      {60 * MiB, 50 * MiB, -1, 7},               // automatic: the engine's 9 MiB for this size
  };
  for (const auto& c : cases) {
    EXPECT_EQ(copyUnits(c.size, c.threshold, c.partSize), c.want)
        << c.size << " threshold " << c.threshold << " part " << c.partSize;
  }
}

}  // namespace
}  // namespace orvex::storagetool::commands::transfers
