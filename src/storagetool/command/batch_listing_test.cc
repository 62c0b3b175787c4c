#include <atomic>
#include <mutex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "storagetool/assist/console_input.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/config_file.h"
#include "storagetool/command/object_helpers.h"
#include "storagetool/command/recursive_command.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/concurrent/nochan_pool.h"
#include "storagetool/progress/context.h"
#include "vltclient/moto_server_test_support.h"

namespace orvex::storagetool::command {
namespace {

using vltclient::testing::MotoServer;

class BatchListingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MotoServer& moto = MotoServer::shared();
    if (!moto.ok()) return;
    moto.boto3(
        "s3.create_bucket(Bucket='listing-bucket')\n"
        "for i in range(25):\n"
        "    s3.put_object(Bucket='listing-bucket', Key=f'dir/obj{i:02d}.txt', Body=b'x')\n"
        "s3.put_object(Bucket='listing-bucket', Key='dir/skip.bin', Body=b'x')\n"
        "s3.put_object(Bucket='listing-bucket', Key='other/one.txt', Body=b'x')\n");
  }
  void SetUp() override {
    if (!MotoServer::shared().ok()) GTEST_SKIP() << MotoServer::shared().error();
    Config().configMap = {{"endpoint", MotoServer::shared().endpoint()}, {"ak", "AK"}, {"sk", "SK"},
                          {"signature", "v4"}, {"recordBackups", "1024"}, {"showProgressBar", "false"},
                          {"defaultJobs", "3"}, {"maxRetryCount", "0"}};
    ASSERT_TRUE(initClientAndLog(false));
    progress::ResetContext();
    cmd_.force = true;
    cmd_.failedCount = 5;
    cmd_.init();
  }
  void TearDown() override {
    doClean();
    Config().configMap.clear();
  }

  RecursiveCommand::Submitted List(const std::string& prefix, std::set<std::string>& seen) {
    concurrent::NoChanPool pool(2);
    progress::NilSingleBarChan bar;
    std::mutex mu;
    auto s = cmd_.submitListObjectsTask(
        "listing-bucket", prefix, "delete", pool, bar,
        [&](const std::string&, const std::string& key) {
          std::lock_guard lock(mu);
          seen.insert(key);
          return true;
        },
        [](const vltclient::Content& c) { return c.Key.ends_with(".bin"); });
    pool.ShutDown();
    return s;
  }

  RecursiveCommand cmd_{"rm", {"cloud_url"}, "delete", false};
};

TEST_F(BatchListingTest, ListsUnderThePrefixAndSkipsWhatTheFilterRefuses) {
  std::set<std::string> seen;
  auto s = List("dir/", seen);
  EXPECT_FALSE(s.listError);
  EXPECT_EQ(s.count, 25);
  EXPECT_EQ(seen.size(), 25u);
  EXPECT_TRUE(seen.contains("dir/obj07.txt"));
  EXPECT_EQ(progress::Counters().SucceedCount, 25);
}

TEST_F(BatchListingTest, PromptsDecidePerObject) {
  cmd_.force = false;
  std::string answers;
  for (int i = 0; i < 25; ++i) answers += i % 5 == 0 ? "n\n" : "y\n";
  std::istringstream in(answers);
  assist::SetInputForTest(&in);
  std::set<std::string> seen;
  testing::internal::CaptureStdout();
  auto s = List("dir/", seen);
  const std::string out = testing::internal::GetCapturedStdout();
  assist::SetInputForTest(nullptr);
  EXPECT_EQ(s.count, 20);
  EXPECT_FALSE(seen.contains("dir/obj00.txt"));
  EXPECT_NE(out.find("Do you want delete object [dir/obj01.txt] ? Please input (y/n) to confirm:"), std::string::npos);
}

TEST_F(BatchListingTest, BucketChecks) {
  EXPECT_TRUE(cmd_.ensureBucket("listing-bucket"));
  auto missing = cmd_.ensureBucket("no-such-bucket");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().Error().starts_with("Check the status of bucket [no-such-bucket] failed, ")) << missing.error().Error();
  auto fs = cmd_.checkBucketFSStatus("listing-bucket");
  ASSERT_TRUE(fs);
  EXPECT_EQ(*fs, "disabled");
  std::set<std::string> seen;
  auto failed = cmd_.submitListObjectsTask("no-such-bucket", "", "delete", *concurrent::NewNochanPool(1),
                                           *progress::NewBar(false), [](auto&, auto&) { return true; }, nullptr);
  EXPECT_TRUE(failed.listError);
  EXPECT_EQ(failed.count, 0);
}

TEST_F(BatchListingTest, ObjectMetadata) {
  auto meta = getObjectMetadataByClient("listing-bucket", "dir/obj03.txt", "", *vltClient(), "");
  ASSERT_TRUE(meta) << meta.error().Message();
  EXPECT_EQ(meta->Size, 1);
  EXPECT_FALSE(meta->ETag.empty());
  auto missing = getObjectMetadataByClient("listing-bucket", "dir/none", "", *vltClient(), "");
  ASSERT_FALSE(missing);
  ASSERT_NE(missing.error().Service(), nullptr);
  EXPECT_EQ(getErrorInfo(missing.error()).status, 404);
}

}  // namespace
}  // namespace orvex::storagetool::command
