#include <sstream>

#include <gtest/gtest.h>

#include "storagetool/assist/console_input.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/run_context_test_support.h"
#include "storagetool/framework/config_file.h"
#include "storagetool/commands/batch/rm.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/moto_server_test_support.h"

namespace orvex::storagetool::commands::batch {

using namespace framework;
namespace {

using transfer::loopback::MotoServer;

// The folder scan of a file-system bucket, against moto (whose buckets
// report no file interface, so the scan is driven directly).
class RmFolderScanOnServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MotoServer::shared().ok()) << MotoServer::shared().error();
    Config().configMap = {{"endpoint", MotoServer::shared().endpoint()}, {"ak", "AK"}, {"sk", "SK"},
                          {"signature", "v4"}, {"showProgressBar", "false"}, {"defaultJobs", "3"},
                          {"maxRetryCount", "0"}};
    run_.clients.useConfig(Config().configMap);
    ASSERT_TRUE(run_.clients.buildFromConfig(false));
    run_.fastFailThreshold = 5;
  }
  void TearDown() override {
    run_.clients.clean();
    Config().configMap.clear();
  }

  // A new bucket holding `keys`; the listing of what is left afterwards.
  void Lay(const std::string& bucket, const std::string& keys) {
    MotoServer::shared().boto3("s3.create_bucket(Bucket='" + bucket + "')\nfor k in [" + keys +
                               "]:\n    s3.put_object(Bucket='" + bucket + "', Key=k, Body=b'x')\n");
  }
  std::string Left(const std::string& bucket) {
    return MotoServer::shared().boto3("print(sorted(c['Key'] for c in s3.list_objects(Bucket='" + bucket +
                                      "').get('Contents', [])))");
  }

  // Drops the folders under `prefix` as rm -r does on a file-system bucket.
  common::Result<> Drop(const std::string& bucket, const std::string& prefix, bool force) {
    RunContext ctx = run_.context();
    RunReports reports(ctx, "rm");
    BatchArgs args{.force = force};
    RmRun run{ObjectBatch{ctx, reports, args}};
    return run.dropFolders(bucket, prefix);
  }

  framework::fakes::TestRun run_;  // Drop runs on its context and counters
};

TEST_F(RmFolderScanOnServer, FoldersGoAfterTheirChildrenAndThePrefixOnlyWhenItIsAFolder) {
  struct Case {
    std::string bucket, prefix, left;
    int64_t total;
  };
  const std::vector<Case> cases = {
      {"scan-folder", "a/", "['ab/x', 'b']", 4},
      // No trailing "/": what lies under a/ and ab/ goes (the folder
      // object ab/ is asked for too), nothing named a.
      {"scan-word", "a", "['b']", 6},
      {"scan-whole", "", "[]", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bucket);
    run_.counters.reset();
    Lay(c.bucket, "'a/', 'a/b', 'a/c/', 'a/c/d', 'ab/x', 'b'");
    EXPECT_TRUE(Drop(c.bucket, c.prefix, true));
    EXPECT_EQ(Left(c.bucket), c.left + "\n");
    EXPECT_EQ(run_.counters.TotalCount, c.total);
    EXPECT_EQ(run_.counters.FailedCount, 0);
  }
}

TEST_F(RmFolderScanOnServer, AFolderWithADeclinedEntryIsKeptWithTheFoldersAboveIt) {
  Lay("scan-declined", "'a/', 'a/b', 'a/c/', 'a/c/d'");
  // The scan of a/ asks for a/b before it hands a/c/ on: yes, then no.
  fakes::FakeConsole console;
  console.answers = {"y", "n"};
  run_.console = &console;
  EXPECT_TRUE(Drop("scan-declined", "a/", false));
  const std::string& out = console.out;
  EXPECT_NE(out.find("Do you want delete object [a/c/d] ? Please input (y/n) to confirm:"), std::string::npos) << out;
  EXPECT_EQ(Left("scan-declined"), "['a/', 'a/c/', 'a/c/d']\n");
  EXPECT_EQ(run_.counters.TotalCount, 1);
}

}  // namespace
}  // namespace orvex::storagetool::commands::batch
