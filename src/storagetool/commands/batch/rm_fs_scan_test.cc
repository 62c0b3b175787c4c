#include <mutex>
#include <new>
#include <set>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "storagetool/assist/console_input.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/run_context_test_support.h"
#include "storagetool/framework/config_file.h"
#include "storagetool/commands/batch/rm.h"
#include "storagetool/commands/transfers/scripted_client_test_support.h"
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

// A delete or a folder's scan that throws (out of memory, say) fails as a
// refused delete or a failed listing does, and the scan still ends: the
// folders above are released. a/ holds a/bad, a/ok and the folder a/c/.
TEST(RmFolderScan, ADeleteOrAScanThatThrowsFailsAndTheScanEnds) {
  std::mutex mu;
  std::set<std::string> deleted;
  auto client = transfers::ScriptedClient(std::make_shared<transfers::AnsweringSender>(
      [&](const vltclient::HttpRequest& request) -> vltclient::Result<vltclient::HttpReply> {
        const std::string& url = request.url;
        if (request.method == "DELETE") {
          const std::string key = url.substr(url.find("/b/") + 3);
          if (key == "a/bad") throw std::bad_alloc();
          std::lock_guard lock(mu);
          deleted.insert(key);
          return transfers::ReplyOf(204, "");
        }
        if (url.find("prefix=a%2Fc%2F") != std::string::npos) throw std::runtime_error("listing broke");
        return transfers::ReplyOf(
            200, "<ListBucketResult><Name>b</Name><IsTruncated>false</IsTruncated>"
                 "<Contents><Key>a/bad</Key><Size>1</Size></Contents><Contents><Key>a/ok</Key><Size>1</Size></Contents>"
                 "<CommonPrefixes><Prefix>a/c/</Prefix></CommonPrefixes></ListBucketResult>");
      }));
  ASSERT_TRUE(client);
  Config().configMap = {{"showProgressBar", "false"}, {"defaultJobs", "2"}};
  framework::fakes::TestRun test;
  test.client = std::move(client);
  RunContext ctx = test.context();
  RunReports reports(ctx, "rm");
  std::set<std::string> failed;
  reports.failedLogger = std::make_unique<framework::fakes::KeptRecords>(failed);
  BatchArgs args{.force = true};
  RmRun run{ObjectBatch{ctx, reports, args}};
  testing::internal::CaptureStdout();
  auto dropped = run.dropFolders("b", "a/");
  testing::internal::GetCapturedStdout();
  Config().configMap.clear();
  ASSERT_FALSE(dropped);
  EXPECT_EQ(dropped.error().kind, common::ErrKind::Uncompleted);
  EXPECT_NE(dropped.error().Error().find("to delete failed, error [listing broke]"), std::string::npos)
      << dropped.error().Error();
  EXPECT_EQ(deleted, (std::set<std::string>{"a/", "a/c/", "a/ok"}));
  EXPECT_EQ(ctx.counters.FailedCount, 1);
  EXPECT_EQ(ctx.counters.SucceedCount, 3);
  std::set<std::string> objects;  // the failed report's object records, without its heading and summary
  for (const std::string& line : failed) {
    if (line.starts_with("Bucket [")) objects.insert(line);
  }
  EXPECT_EQ(objects, std::set<std::string>{std::string("Bucket [b], key [a/bad], n/a, n/a, status [0], error code [], "
                                                       "error message [") +
                                           std::bad_alloc().what() + "], request id []"});
}

}  // namespace
}  // namespace orvex::storagetool::commands::batch
