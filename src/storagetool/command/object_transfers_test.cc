#include "storagetool/command/object_transfers.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::command {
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

}  // namespace
}  // namespace orvex::storagetool::command
