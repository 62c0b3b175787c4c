/*
 * Checks the part arithmetic at the sizes where its result changes, then that the ranges split
 * from it cover the size exactly. Expected values are written out as numbers where a limit makes
 * the part grow.
 */
#include "storagetool/transfer/part_plan.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::transfer {
namespace {

constexpr int64_t MiB = 1024 * 1024;

TEST(PartPlan, MultipartPartSizeFollowsTheSizeTableAndThePartLimit) {
  // The bounds are exclusive, so 100 MiB less one byte still gets 9 MiB parts and 100 MiB gets 20.
  // The last case rounds up to one byte above kMaxPartSize and is returned as it is.
  struct Case {
    int64_t size, requested, want;
  } cases[] = {
      {20 * MiB, -1, 9 * MiB},
      {100 * MiB - 1, -1, 9 * MiB},
      {100 * MiB, -1, 20 * MiB},
      {500 * MiB, 0, 30 * MiB},
      {1024 * MiB, -1, 40 * MiB},
      {5 * 1024 * MiB, -1, 50 * MiB},
      {1099511627776, -1, 109951163},          // 1 TiB: 10000 parts at most
      {20 * 1024 * MiB, MiB, 2147484},         // a requested size grows too
      {20 * MiB, 5 * MiB, 5 * MiB},
      {53687091200001, -1, 5368709121},        // beyond the protocol's limit
  };
  for (const Case& c : cases) EXPECT_EQ(MultipartPartSize(c.size, c.requested), c.want) << c.size << " " << c.requested;
}

TEST(PartPlan, RangedDownloadPartSize) {
  struct Case {
    int64_t size, requested, want;
  } cases[] = {
      {1073741824, -1, 100 * MiB},
      {1073741823, -1, 50 * MiB},
      {107374182400, MiB, 2147484},
      {10 * MiB, 3 * MiB, 3 * MiB},
  };
  for (const Case& c : cases) EXPECT_EQ(RangedDownloadPartSize(c.size, c.requested), c.want) << c.size;
}

TEST(PartPlan, SplitCoversTheSizeWithAShorterLastPart) {
  auto parts = SplitIntoParts(20 * MiB, 9 * MiB);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[1].offset, 9437184);
  EXPECT_EQ(parts[2].offset, 18874368);
  EXPECT_EQ(parts[2].length, 2097152);

  auto exact = SplitIntoParts(100 * MiB, 20 * MiB);
  ASSERT_EQ(exact.size(), 5u);
  // Ending exactly at the size shows that an even split adds no empty sixth part.
  EXPECT_EQ(exact.back().offset + exact.back().length, 100 * MiB);
  EXPECT_TRUE(SplitIntoParts(0, MiB).empty());

  // 1 MiB parts would number 102400, so they grow to 2147484 bytes; 49999 of those leave 2129884
  // for the last.
  auto many = SplitIntoParts(107374182400, RangedDownloadPartSize(107374182400, MiB));
  EXPECT_EQ(many.size(), 50000u);
  EXPECT_EQ(many.back().length, 2129884);
}

}  // namespace
}  // namespace orvex::storagetool::transfer
