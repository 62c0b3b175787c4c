#include "storagetool/framework/object_transfers.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/test_support.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/sizes.h"
#include "storagetool/framework/run_context_test_support.h"
#include "storagetool/progress/context.h"
#include "vltclient/fake_sender.h"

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

// A transfer that prints writes its lines on its console, sizes as the
// setting says; its failure is not printed but carried, for the caller to
// print once. No request is sent for any of these.
TEST(ObjectTransfersTest, APrintingUploadSaysItsLinesOnItsConsoleAndCarriesItsFailure) {
  testing_support::TempDir dir;
  const std::string file = dir.path() + "/f.txt";
  std::ofstream(file) << "abc";
  auto client = vltclient::VltClient::NewWithSender("AK", "SK", "http://127.0.0.1:9", {vltclient::WithMaxRetryCount(0)},
                                                    std::make_shared<vltclient::FakeSender>());
  ASSERT_TRUE(client);
  const struct {
    const char* name;
    std::string path;
    bool dryRun, humanReadable;
    std::string printed, failure;
  } cases[] = {
      {"dry run", file, true, false, "\nUpload dry run successfully, " + assist::ShownBytes(2048, false) + ", n/a, " +
                                         file + " --> vlt://b/k\n", ""},
      {"dry run, human-readable", file, true, true,
       "\nUpload dry run successfully, " + assist::ShownBytes(2048, true) + ", n/a, " + file + " --> vlt://b/k\n", ""},
      {"a folder is no file", dir.path(), false, false, "",
       "\nUpload failed, " + dir.path() + " --> vlt://b/k, cost [0], error [The source is not a file]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::FakeConsole console;
    progress::Context counters;
    const transfer::Engine engine(**client, counters, {});
    const ObjectTransfers transfers{
        .counters = counters, .dryRun = c.dryRun, .console = &console, .humanReadable = c.humanReadable};
    const ObjectResult result =
        transfers.upload(engine, "b", "k", {c.path, 2048, 0}, {}, Reporting::ConsoleOnly);
    EXPECT_EQ(console.out, c.printed);
    const common::CliErrorType* failure = FailureOf(result);
    if (c.failure.empty()) {
      EXPECT_TRUE(IsDone(result));
      continue;
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, common::ErrKind::Executed);
    EXPECT_EQ(failure->Error(), c.failure);
  }
}

}  // namespace
}  // namespace orvex::storagetool::framework
