/*
 * Exercises the two halves of a multipart run: completing a part in the checkpoint, and sending
 * the pending parts through the pool. The first half calls completePart directly and loads the
 * record back from disk, so it proves what a resumed run would find. The second runs real workers
 * with callbacks that only note part numbers.
 */
#include "storagetool/transfer/part_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>

#include "common/test_support.h"
#include "vltclient/fake_sender.h"

namespace orvex::storagetool::transfer {
namespace {

namespace fs = std::filesystem;

class CompletePart : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = tmp_.path();
    path = (dir / "record").string();
  }

  static CopyObjectCheckpoint twoCopyParts() {
    CopyObjectCheckpoint r;
    r.SourceBucket = "sb";
    r.SourceKey = "sk";
    r.DestinationBucket = "b";
    r.DestinationKey = "k";
    r.UploadId = "u";
    for (int n = 1; n <= 2; ++n) {
      CopyPart p;
      p.PartNumber = n;
      p.RangeStart = (n - 1) * 10;
      // Ranges are inclusive at both ends: part 1 is 0 to 9, part 2 is 10 to 19.
      p.RangeEnd = n * 10 - 1;
      r.CopyParts.push_back(p);
    }
    return r;
  }

  testing_support::TempDir tmp_;
  fs::path dir;
  std::string path;
};

TEST_F(CompletePart, MarksOnlyAPartOfThePlanAndWritesTheRecord) {
  struct Case {
    int partNumber;
    bool inPlan;
  };
  // Part numbers start at 1, so 0 and 3 lie just outside a plan of two. 0 and -1 would wrap to
  // huge values as an unsigned index.
  for (const Case c : {Case{1, true}, Case{2, true}, Case{0, false}, Case{3, false}, Case{-1, false}}) {
    SCOPED_TRACE(c.partNumber);
    // A record left by an earlier case would defeat the check that a refused part writes nothing.
    fs::remove(path);
    CopyObjectCheckpoint record = twoCopyParts();
    auto done = completePart(record, record.CopyParts, c.partNumber, "\"e\"", path);
    if (!c.inPlan) {
      ASSERT_FALSE(done);
      EXPECT_EQ(done.error().message, "part [" + std::to_string(c.partNumber) + "] is not in the checkpoint");
      for (const CopyPart& p : record.CopyParts) EXPECT_FALSE(p.IsCompleted);
      EXPECT_FALSE(fs::exists(path));
      continue;
    }
    ASSERT_TRUE(done) << done.error().message;
    CopyObjectCheckpoint read;
    ASSERT_TRUE(loadCheckpoint(path, read));
    ASSERT_EQ(read.CopyParts.size(), 2u);
    // Compared in the loaded copy, so both the mark and the tag have to reach the file, and the
    // other part has to stay untouched.
    for (const CopyPart& p : read.CopyParts) {
      EXPECT_EQ(p.IsCompleted, p.PartNumber == c.partNumber);
      EXPECT_EQ(p.ETag, p.PartNumber == c.partNumber ? "\"e\"" : "");
    }
  }
}

TEST_F(CompletePart, ADownloadPartHasNoTagAndAFailedWriteIsTheError) {
  DownloadFileCheckpoint record;
  record.Bucket = "b";
  record.Key = "k";
  record.DownloadParts = {{1, 0, 9, false}, {2, 10, 19, false}};
  // This kind of part has no ETag member; completePart finds that out at compile time and drops
  // the argument.
  ASSERT_TRUE(completePart(record, record.DownloadParts, 2, "ignored", path));
  DownloadFileCheckpoint read;
  ASSERT_TRUE(loadCheckpoint(path, read));
  ASSERT_EQ(read.DownloadParts.size(), 2u);
  EXPECT_FALSE(read.DownloadParts[0].IsCompleted);
  EXPECT_TRUE(read.DownloadParts[1].IsCompleted);

  // The parent directory does not exist, so the write fails. Part 1 is already marked in memory by
  // then; the error tells only that the file did not follow.
  EXPECT_FALSE(completePart(record, record.DownloadParts, 1, "", (dir / "missing" / "record").string()));
}

// A part whose send throws fails the object as a failed part does; the
// other parts still go.
TEST(SendPendingParts, APartThatThrowsIsTheObjectsFailure) {
  auto client = vltclient::VltClient::NewWithSender("AK", "SK", "http://127.0.0.1:9", {},
                                                    std::make_shared<vltclient::FakeSender>());
  ASSERT_TRUE(client);
  progress::Context counters;
  TransferSettings settings;
  settings.parallel = 2;
  const Engine engine(**client, counters, settings);
  // Just the two members that sendPendingParts uses of a run.
  struct {
    std::atomic<int32_t> abort{0};
    FirstFailure failure;
  } run;
  const std::vector<DownloadPart> parts = {{1, 0, 9, false}, {2, 10, 19, false}, {3, 20, 29, true}, {4, 30, 39, false}};
  // Sends run on two workers at once, so the sets are filled under this lock. They are read
  // without it below, because the call returns only after the submitted parts are through.
  std::mutex mu;
  std::set<int> sent, skipped;
  sendPendingParts(
      engine, run, parts, nullptr,
      [&](const DownloadPart& part) {
        std::lock_guard lock(mu);
        skipped.insert(part.PartNumber);
      },
      [&](const DownloadPart& part) {
        // Thrown on a worker, this ends up as text in run.failure. It leaves run.abort at 0, so
        // part 4 is still submitted.
        if (part.PartNumber == 2) throw std::runtime_error("part broke");
        std::lock_guard lock(mu);
        sent.insert(part.PartNumber);
      });
  auto failed = run.failure.get();
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->message, "part broke");
  EXPECT_EQ(sent, (std::set<int>{1, 4}));
  EXPECT_EQ(skipped, std::set<int>{3});
}

}  // namespace
}  // namespace orvex::storagetool::transfer
