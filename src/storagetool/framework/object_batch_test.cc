#include <functional>
#include <mutex>
#include <new>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "common/test_support.h"
#include "storagetool/assist/console_input.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/object_task.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/config_file.h"
#include "storagetool/framework/object_helpers.h"
#include "storagetool/framework/bucket_checks.h"
#include "storagetool/framework/run_context_test_support.h"
#include "storagetool/framework/object_batch.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/framework/task_result.h"
#include "storagetool/concurrent/nochan_pool.h"
#include "storagetool/progress/context.h"
#include "vltclient/fake_sender.h"

namespace orvex::storagetool::framework {
namespace {

using vltclient::FakeReply;

// One listing page of `keys`; truncated pages name the next marker.
std::string Page(const std::vector<std::string>& keys, const std::string& next) {
  std::string xml = "<ListBucketResult><Name>bucket</Name><Prefix>dir/</Prefix>";
  xml += fmt::format("<IsTruncated>{}</IsTruncated>", next.empty() ? "false" : "true");
  if (!next.empty()) xml += "<NextMarker>" + next + "</NextMarker>";
  for (const auto& k : keys) {
    xml += "<Contents><Key>" + k +
           "</Key><LastModified>2023-01-01T00:00:00.000Z</LastModified><ETag>\"e\"</ETag><Size>1</Size>"
           "<StorageClass>STANDARD</StorageClass></Contents>";
  }
  return xml + "</ListBucketResult>";
}

class BatchListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Config().configMap = {{"ak", "AK"}, {"sk", "SK"}};
    sender_ = std::make_shared<vltclient::FakeSender>();
    auto client = vltclient::VltClient::NewWithSender("AK", "SK", "http://127.0.0.1:9", {vltclient::WithMaxRetryCount(0)},
                                                      sender_);
    ASSERT_TRUE(client);
    run_.client = std::move(*client);
    run_.fastFailThreshold = 5;
  }
  void TearDown() override { Config().configMap.clear(); }

  Submitted List(std::set<std::string>& seen) {
    concurrent::NoChanPool pool(2);
    progress::NilSingleBarChan bar;
    std::mutex mu;
    RunContext ctx = run_.context();
    RunReports reports(ctx, "rm");
    auto s = submitListObjectsTask(
        ObjectBatch{ctx, reports, args_}, "bucket", "dir/", "delete", pool, bar,
        [&](const std::string&, const std::string& key) -> ObjectResult {
          std::lock_guard lock(mu);
          seen.insert(key);
          return Done{};
        },
        [](const vltclient::Content& c) { return c.Key.ends_with(".bin"); });
    pool.ShutDown();
    return s;
  }

  std::shared_ptr<vltclient::FakeSender> sender_;
  fakes::TestRun run_;
  BatchArgs args_{.force = true};
};

TEST_F(BatchListingTest, PagesAreFollowedAndFilteredObjectsSkipped) {
  sender_->Push({200, {}, Page({"dir/a.txt", "dir/b.bin"}, "dir/b.bin")});
  sender_->Push({200, {}, Page({"dir/c.txt"}, "")});
  std::set<std::string> seen;
  auto s = List(seen);
  EXPECT_FALSE(s.listError);
  EXPECT_EQ(s.count, 2);
  EXPECT_EQ(seen, (std::set<std::string>{"dir/a.txt", "dir/c.txt"}));
  ASSERT_EQ(sender_->sent.size(), 2u);
  EXPECT_NE(sender_->sent[1].request.url.find("marker=dir%2Fb.bin"), std::string::npos) << sender_->sent[1].request.url;
  EXPECT_NE(sender_->sent[0].request.url.find("max-keys=1000"), std::string::npos) << sender_->sent[0].request.url;
}

TEST_F(BatchListingTest, AFailedPageEndsTheListingButKeepsWhatWasSubmitted) {
  sender_->Push({200, {}, Page({"dir/a.txt", "dir/b.txt"}, "dir/b.txt")});
  sender_->Push({500, {}, "<Error><Code>InternalError</Code><Message>boom</Message></Error>"});
  std::set<std::string> seen;
  auto s = List(seen);
  ASSERT_TRUE(s.listError);
  EXPECT_EQ(s.count, 2);
  EXPECT_EQ(seen.size(), 2u);
}

// An action that throws (out of memory, say) fails its object as a refused
// request does: counted and in the failed report with the failure's text;
// the other objects still go.
TEST_F(BatchListingTest, AnActionThatThrowsFailsItsObject) {
  const std::string oom = std::bad_alloc().what();
  const auto act = [](const std::string& key) -> ObjectResult {
    if (key == "dir/bad") throw std::bad_alloc();
    if (key == "dir/odd") throw 7;
    return Done{};
  };
  using Listing = std::function<Submitted(const ObjectBatch&, concurrent::Pool&, progress::SingleBarChan&)>;
  const struct {
    const char* name;
    std::string page;
    Listing list;
    std::string detail;  // the records' third field
  } cases[] = {
      {"objects", Page({"dir/bad", "dir/odd", "dir/ok"}, ""),
       [&act](const ObjectBatch& batch, concurrent::Pool& pool, progress::SingleBarChan& bar) {
         return submitListObjectsTask(batch, "bucket", "dir/", "delete", pool, bar,
                                      [&act](const std::string&, const std::string& key) { return act(key); },
                                      nullptr);
       },
       "n/a"},
      {"versions",
       "<ListVersionsResult><Name>bucket</Name><IsTruncated>false</IsTruncated>"
       "<Version><Key>dir/bad</Key><VersionId>v1</VersionId></Version>"
       "<Version><Key>dir/odd</Key><VersionId>v1</VersionId></Version>"
       "<Version><Key>dir/ok</Key><VersionId>v1</VersionId></Version></ListVersionsResult>",
       [&act](const ObjectBatch& batch, concurrent::Pool& pool, progress::SingleBarChan& bar) {
         return submitListVersionsTask(
             batch, "bucket", "dir/", "delete", pool, bar,
             [&act](const std::string&, const std::string& key, const std::string&) { return act(key); }, nullptr,
             nullptr, false);
       },
       "version id [v1]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sender_->Push({200, {}, c.page});
    run_.counters.reset();
    RunContext ctx = run_.context();
    RunReports reports(ctx, "rm");
    std::set<std::string> failed;
    reports.failedLogger = std::make_unique<fakes::KeptRecords>(failed);
    progress::NilSingleBarChan bar;
    concurrent::NoChanPool pool(2);
    const Submitted s = c.list(ObjectBatch{ctx, reports, args_}, pool, bar);
    pool.ShutDown();
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(pool.GetEscapedCnt(), 0);
    EXPECT_EQ(ctx.counters.FinishedCount, 3);
    EXPECT_EQ(ctx.counters.SucceedCount, 1);
    EXPECT_EQ(ctx.counters.FailedCount, 2);
    auto record = [&c](const std::string& key, const std::string& message) {
      return fmt::format("Bucket [bucket], key [{}], {}, n/a, status [0], error code [], error message [{}], "
                         "request id []",
                         key, c.detail, message);
    };
    EXPECT_EQ(failed, (std::set<std::string>{record("dir/bad", oom), record("dir/odd", "unknown failure")}));
  }
}

TEST_F(BatchListingTest, PromptsDecidePerObject) {
  args_.force = false;
  sender_->Push({200, {}, Page({"dir/a.txt", "dir/b.txt", "dir/c.txt"}, "")});
  fakes::FakeConsole console;
  console.answers = {"y", "n", ""};
  run_.console = &console;
  std::set<std::string> seen;
  auto s = List(seen);
  const std::string& out = console.out;
  EXPECT_EQ(s.count, 2);
  EXPECT_EQ(seen, (std::set<std::string>{"dir/a.txt", "dir/c.txt"})) << "an empty answer is yes";
  EXPECT_NE(out.find("Do you want delete object [dir/b.txt] ? Please input (y/n) to confirm:"), std::string::npos);
}

TEST_F(BatchListingTest, BucketChecks) {
  sender_->Push({200, {}, ""});
  EXPECT_TRUE(ensureBucket(run_.context(), "bucket"));
  sender_->Push({403, {}, ""});
  EXPECT_TRUE(ensureBucket(run_.context(), "bucket")) << "refused access: the bucket exists";
  sender_->Push({404, {}, ""});
  auto missing = ensureBucket(run_.context(), "bucket");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().Error().starts_with("Check the status of bucket [bucket] failed, ")) << missing.error().Error();
  Config().configMap = {};
  EXPECT_TRUE(ensureBucket(run_.context(), "bucket")) << "without keys nothing is asked";
  sender_->Push({200, {{"x-amz-fs-file-interface", {"Enabled"}}}, ""});
  auto fs = checkBucketFSStatus(run_.context(), "bucket");
  ASSERT_TRUE(fs);
  EXPECT_EQ(*fs, "enabled");
  sender_->Push({200, {}, ""});
  EXPECT_EQ(*checkBucketFSStatus(run_.context(), "bucket"), "disabled");
}

TEST_F(BatchListingTest, ObjectMetadataAndServiceErrors) {
  sender_->Push({200, {{"Content-Length", {"5"}}, {"ETag", {"\"abc\""}}, {"x-amz-request-id", {"r1"}}}, ""});
  auto meta = getObjectMetadataByClient("bucket", "k", "", *run_.client, "requester");
  ASSERT_TRUE(meta) << meta.error().Message();
  EXPECT_EQ(meta->Size, 5);
  EXPECT_EQ(meta->ETag, "\"abc\"");
  EXPECT_NE(sender_->sent.back().request.headers.find("x-amz-request-payer"), sender_->sent.back().request.headers.end());
  sender_->Push({404, {{"x-amz-request-id", {"r2"}}}, ""});
  auto missing = getObjectMetadataByClient("bucket", "none", "", *run_.client, "");
  ASSERT_FALSE(missing);
  EXPECT_EQ(getErrorInfo(missing.error()).status, 404);
  EXPECT_TRUE(isNeedAbort(missing.error(), "401,403,404,405,409"));
  const std::string text = ErrorText(missing.error());
  EXPECT_TRUE(text.starts_with("Error: Status [404], error code [")) << text;
  fakes::FakeConsole console;
  EXPECT_EQ(logError(console, missing.error(), Level::WARN, "Head object failed"), getErrorInfo(missing.error()).requestId);
  EXPECT_TRUE(console.out.starts_with("Head object failed, status [404], error code [")) << console.out;
  EXPECT_EQ(RemoveVendorWords("Access denied by AWS policy of amazonia"), "Access denied by  policy of ia");
}

// A single object reported with -fr: its failure line is carried up and
// printed once, before the task id, and the run ends with ExecutedError.
TEST_F(BatchListingTest, ASingleObjectsFailureComesBeforeTheTaskId) {
  testing_support::TempDir dir;
  sender_->Push({200, {}, ""});  // the bucket is there
  RunContext ctx = run_.context();
  RunReports reports(ctx, "rm", {.forceRecord = true, .outDir = dir.path()});
  const BatchArgs args;
  Actions a;
  a.single = [&reports](const std::string& bucket, const std::string& key, int mode) {
    ObjectTask task{bucket, key, ""};
    task.call = []() -> vltclient::Result<vltclient::BaseModel> { return std::unexpected(vltclient::Error::Client("refused")); };
    task.failedText = [&](int64_t) { return fmt::format("Delete object [{}] failed", key); };
    return SingleResult(RunObjectTask(reports, mode, task));
  };
  testing::internal::CaptureStdout();
  auto r = chooseAction(ObjectBatch{ctx, reports, args}, BucketAndKey{"bucket", "k"}, a);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, common::ErrKind::Executed);
  EXPECT_FALSE(assist::CarriesText(r.error())) << "printed already: " << r.error().Error();
  const std::string line = "Delete object [k] failed, error [refused]\n";
  const size_t failure = out.find(line);
  const size_t taskId = out.find("\nTask id: ");
  ASSERT_NE(failure, std::string::npos) << out;
  ASSERT_NE(taskId, std::string::npos) << out;
  EXPECT_LT(failure, taskId) << out;
  EXPECT_EQ(out.find("refused", failure + line.size()), std::string::npos) << "printed once: " << out;
}

// A refused option ends the entry before anything is sent, its text carried.
TEST_F(BatchListingTest, ABadEncodingTypeIsCarriedWithItsText) {
  RunContext ctx = run_.context();
  RunReports reports(ctx, "rm");
  const BatchArgs args{.encodingType = "base64"};
  Actions a;
  a.single = [](const std::string&, const std::string&, int) -> common::Result<> { return {}; };
  fakes::FakeConsole console;
  run_.console = &console;
  RunContext quiet = run_.context();
  auto r = chooseAction(ObjectBatch{quiet, reports, args}, BucketAndKey{"bucket", "k"}, a);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Error(), "Error: Invalid encoding-type [base64], possible values are: [url]");
  EXPECT_EQ(r.error().kind, common::ErrKind::InvalidArgs);
  EXPECT_EQ(console.out, "");
  EXPECT_TRUE(sender_->sent.empty());
}

TEST(BatchDriverTest, TasksRunReportsAreWrittenAndFailuresCount) {
  testing_support::TempDir dir;
  Config().configMap = {{"recordBackups", "1024"}, {"defaultJobs", "4"}, {"showProgressBar", "false"}};
  fakes::TestRun run;
  run.fastFailThreshold = 5;
  RunContext ctx = run.context();
  RunReports cmd(ctx, "rm", {.outDir = dir.path()});
  const BatchArgs args;
  ASSERT_TRUE(cmd.ensureOutputDirectory());
  ASSERT_TRUE(cmd.startLogger(false));
  testing::internal::CaptureStdout();
  auto r = recursiveAction(
      ObjectBatch{ctx, cmd, args},
      [&](concurrent::Pool& pool, progress::SingleBarChan& bar) {
        Submitted s;
        for (int i = 0; i < 20; ++i) {
          ++s.count;
          pool.ExecuteFunc([&cmd, &ctx, &bar, i] {
            const bool ok = cmd.simpleAction(
                2, nullptr, [i]() -> common::Result<> {
                  if (i % 10 == 3) return common::Fail(common::CliErrorType{"boom"});
                  return {};
                },
                [&cmd, i](int64_t, const common::Result<>& res) {
                  (res ? cmd.succeedLogger : cmd.failedLogger)->doRecord(fmt::format("key{}", i));
                },
                nullptr);
            handleResult(ok, ctx.counters, bar);
          });
        }
        s.listError = vltclient::Error::Client("page 3 failed");
        return s;
      },
      "\nList objects in the bucket [bucket] to delete failed", nullptr, true);
  cmd.endLogger();
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_FALSE(r);
  // The listing's failure is carried, not printed: the caller prints it before the task id.
  EXPECT_EQ(r.error().Error(), "\nList objects in the bucket [bucket] to delete failed, error [page 3 failed]");
  EXPECT_EQ(r.error().kind, common::ErrKind::Uncompleted);
  EXPECT_EQ(out.find("page 3 failed"), std::string::npos) << out;
  EXPECT_EQ(ctx.counters.TotalCount, 20);
  EXPECT_EQ(ctx.counters.SucceedCount, 18);
  EXPECT_EQ(ctx.counters.FailedCount, 2);
  EXPECT_NE(out.find("Succeed count:      18        Failed count:       2"), std::string::npos) << out;
  EXPECT_NE(out.find("Metrics [max cost:"), std::string::npos) << out;
  const std::string failed = testing_support::ReadFile(cmd.failedReportFile);
  EXPECT_NE(failed.find("ZZ key3\n"), std::string::npos) << failed;
  EXPECT_NE(failed.find("ZZ Failed count: 2/20\n"), std::string::npos) << failed;
  Config().configMap.clear();
}

}  // namespace
}  // namespace orvex::storagetool::framework
