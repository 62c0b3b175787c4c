/*
 * Pins down the planning rules of mv with tables of inputs and expected results, without a client
 * or a bucket. Each test calls one planning function, and the loops use EXPECT, so one wrong row
 * does not hide the rows after it. The cases sit mostly on the borders where a small change of a
 * rule would send an object to another key or delete a copy that is still needed.
 */
#include "storagetool/commands/transfers/move_plan.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::commands::transfers {

namespace {

TEST(MovePlanTest, SingleObjectDestination) {
  const struct {
    std::string source, destination, want;
  } cases[] = {
      {"a.txt", "dir/", "dir/a.txt"},
      {"x/a.txt", "", "a.txt"},
      {"x/a.txt", "b.txt", "b.txt"},
      {"x/a.txt", "dir", "dir"},
  };
  // The source key is printed on failure to tell the rows apart.
  for (const auto& c : cases) EXPECT_EQ(singleMoveDestination(c.source, c.destination), c.want) << c.source;
}

// Starts from one matching set of names and then changes one value at a time, so each part of the
// condition is seen to matter by itself.
TEST(MovePlanTest, OnlyTheCurrentVersionCannotMoveOntoItself) {
  EXPECT_TRUE(movesOntoItself("b", "k", "", "b", "k"));
  EXPECT_FALSE(movesOntoItself("b", "k", "v1", "b", "k"));  // a restore
  EXPECT_FALSE(movesOntoItself("b", "k", "", "c", "k"));
  EXPECT_FALSE(movesOntoItself("b", "k", "", "b", "k2"));
}

// The first row fixes the textual rule: a and ab are siblings, yet they count as nested. The last
// row has different buckets, which rules nesting out before the URLs are compared.
TEST(MovePlanTest, NestedUrlsInOneBucket) {
  const struct {
    std::string sourceBucket, destinationBucket, source, destination;
    bool want;
  } cases[] = {
      {"b", "b", "vlt://b/a", "vlt://b/ab", true},
      {"b", "b", "vlt://b/a", "vlt://b/a/c", true},
      {"b", "b", "vlt://b/a/c", "vlt://b/a", true},
      {"b", "b", "vlt://b/a", "vlt://b/x", false},
      {"b", "c", "vlt://b/a", "vlt://c/a", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(urlsNested(c.sourceBucket, c.destinationBucket, c.source, c.destination), c.want)
        << c.source << " " << c.destination;
  }
}

// The first two rows show that a trailing slash on the destination makes no difference. The last
// has no name to rename to, which sends the caller to the move object by object.
TEST(MovePlanTest, FolderRenameTargets) {
  const struct {
    std::string source, destination;
    bool flat;
    std::optional<std::string> want;
  } cases[] = {
      {"a/src", "x", false, "x/src"},
      {"a/src", "x/", false, "x/src"},
      {"a/src/", "x", false, "x/"},
      {"a/src", "", false, "src"},
      {"a/src", "x", true, "x"},
      {"a/src", "", true, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(renameFolderTarget(c.source, c.destination, c.flat), c.want) << c.source << " -> " << c.destination;
  }
}

// The relative prefix is what is cut from the key. With "a/" the folder name src survives in
// x/src/f.txt; with "a/src/" only f.txt is left and the result is x/f.txt.
TEST(MovePlanTest, FolderMoveDestinations) {
  const struct {
    std::string key, relative, destination;
    bool flat;
    std::optional<std::string> want;
  } cases[] = {
      {"a/src/f.txt", "a/", "x", false, "x/src/f.txt"},
      {"a/src2/f.txt", "a/", "x", false, "x/src2/f.txt"},
      {"a/src/f.txt", "a/src/", "x", true, "x/f.txt"},
      {"a/src/", "a/src/", "x", true, std::nullopt},  // the source folder itself
      {"s/k", "s/", "t", true, "t/k"},
      {"s//k", "s/", "t", true, "t//k"},  // stays apart from s/k
      {"s/k", "s/", "t/", true, "t/k"},
      {"f.txt", "", "", false, "f.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(folderMoveDestination(c.key, c.relative, c.destination, c.flat), c.want) << c.key;
  }
}

// 49, 50 and 51 MiB lie around the threshold and give 1, 5 and 6. For 200000 MiB, parts of 10 MiB
// would make 20000, so the part becomes 20 MiB and the weight 10000.
TEST(MovePlanTest, ProgressWeight) {
  const int64_t mib = 1024 * 1024;
  EXPECT_EQ(progressWeight(std::nullopt, 10 * mib, 50 * mib), 1);
  EXPECT_EQ(progressWeight(0, 10 * mib, 50 * mib), 1);
  EXPECT_EQ(progressWeight(49 * mib, 10 * mib, 50 * mib), 1);
  EXPECT_EQ(progressWeight(50 * mib, 10 * mib, 50 * mib), 5);
  EXPECT_EQ(progressWeight(51 * mib, 10 * mib, 50 * mib), 6);
  // More than 9999 parts: the part grows to size / 10000, rounded up.
  EXPECT_EQ(progressWeight(200000 * mib, 10 * mib, 50 * mib), 10000);
  // With threshold 0 even an empty object passes the size test, and the lower bound keeps its
  // weight at 1.
  EXPECT_EQ(progressWeight(0, 10 * mib, 0), 1);
}

// 404, 5xx, 0 and 301 keep the copy. The last row has a status that would allow taking it back,
// but the copy was not made by this run.
TEST(MovePlanTest, CopyIsTakenBackOnlyAfterAFinalRefusal) {
  const struct {
    int status;
    bool madeByThisRun, want;
  } cases[] = {
      {403, true, true},   {409, true, true},  {404, true, false}, {500, true, false},
      {503, true, false},  {0, true, false},   {301, true, false}, {403, false, false},
  };
  for (const auto& c : cases) EXPECT_EQ(takeBackCopy(c.status, c.madeByThisRun), c.want) << c.status;
}

// 10 is the last value allowed for both limits. Each refusal is provoked with the other value in
// range, so the message can only come from the one under test.
TEST(MovePlanTest, Limits) {
  EXPECT_TRUE(checkMoveLimits(10, 10));
  auto jobs = checkMoveLimits(11, 1);
  auto parallel = checkMoveLimits(1, 11);
  // ASSERT stops here if there is no error, since the next lines read it.
  ASSERT_FALSE(jobs);
  EXPECT_EQ(jobs.error().Error(), "Error: The max jobs for move is 10");
  EXPECT_EQ(jobs.error().kind, common::ErrKind::InvalidArgs);
  ASSERT_FALSE(parallel);
  EXPECT_EQ(parallel.error().Error(), "Error: The max parallel for move is 10");
}

}  // namespace
}  // namespace orvex::storagetool::commands::transfers
