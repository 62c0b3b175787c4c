#include "storagetool/framework/object_transfers.h"

#include <gtest/gtest.h>

#include "storagetool/progress/context.h"

namespace orvex::storagetool::framework {
namespace {

TEST(IsChangedWithMetaTest, SizesThenTimes) {
  struct Case {
    int64_t fileSize, fileSecond, objectSize, objectSecond;
    bool lastModifyOnly, changed;
  };
  const Case cases[] = {
      {5, 100, 5, 100, false, false},  // same size, same second
      {5, 90, 5, 100, false, false},   // older file
      {5, 101, 5, 100, false, true},   // newer file
      {6, 90, 5, 100, false, true},    // another size wins over times
      {6, 90, 5, 100, true, false},    // unless only times count
      {6, 101, 5, 100, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isChangedWithMeta(c.fileSize, c.fileSecond, c.objectSize, c.objectSecond, c.lastModifyOnly), c.changed)
        << c.fileSize << " " << c.fileSecond << " " << c.lastModifyOnly;
  }
}

TEST(MeansMissingTest, StatusesOfTheUpdateTest) {
  for (int status : {300, 403, 404, 499}) EXPECT_TRUE(meansMissing(status)) << status;
  for (int status : {0, 200, 408, 500, 503}) EXPECT_FALSE(meansMissing(status)) << status;
}

// One finished object in the counters: a skip never counts as a success
// nor its bytes, a success adds its bytes only when it sent requests, and
// a failure adds its requests too.
TEST(CountResultTest, EachOutcomeLandsInItsCounters) {
  const struct {
    const char* name;
    ObjectResult result;
    int64_t size, requests;
    int64_t succeed, failed, skipped, bytes, transactions;
  } cases[] = {
      {"done", Done{}, 10, 1, 1, 0, 0, 10, 1},
      {"done without requests", Done{}, 10, 0, 1, 0, 0, 0, 0},
      {"skipped", Skipped{}, 10, 1, 0, 0, 1, 0, 0},
      {"failed", failedWith("x"), 10, 2, 0, 1, 0, 0, 2},
  };
  for (const auto& c : cases) {
    progress::Context counters;
    const ObjectResult back = countResult(counters, c.result, c.size, c.requests);
    EXPECT_EQ(back.index(), c.result.index()) << c.name;
    EXPECT_EQ(counters.FinishedCount, 1) << c.name;
    EXPECT_EQ(counters.SucceedCount, c.succeed) << c.name;
    EXPECT_EQ(counters.FailedCount, c.failed) << c.name;
    EXPECT_EQ(counters.SkipCount, c.skipped) << c.name;
    EXPECT_EQ(counters.SucceedStream, c.bytes) << c.name;
    EXPECT_EQ(counters.Transaction, c.transactions) << c.name;
  }
}

}  // namespace
}  // namespace orvex::storagetool::framework
