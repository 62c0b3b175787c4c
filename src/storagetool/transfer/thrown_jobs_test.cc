// A folder transfer whose job for one object throws (out of memory, say)
// fails that object as it fails any other: counted, reported, and the run
// ends uncompleted instead of done.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <string>

#include "common/test_support.h"
#include "storagetool/transfer/folder_copy.h"
#include "storagetool/transfer/folder_download.h"
#include "storagetool/transfer/folder_upload.h"
#include "storagetool/transfer/test_sink.h"
#include "vltclient/fake_sender.h"

namespace orvex::storagetool::transfer {
namespace {

// One listing page holding the objects "bad" and "good".
vltclient::FakeReply TwoObjects() {
  // IsTruncated is false, so the listing ends with this page and each case that lists needs just
  // one reply pushed.
  std::string xml = "<ListBucketResult><Name>b</Name><IsTruncated>false</IsTruncated>";
  for (const char* key : {"bad", "good"}) {
    xml += std::string("<Contents><Key>") + key +
           "</Key><LastModified>2023-01-01T00:00:00.000Z</LastModified><ETag>\"e\"</ETag><Size>1</Size></Contents>";
  }
  return {200, {}, xml + "</ListBucketResult>"};
}

// Public: the cases of the table reach it from their own lambdas.
class ThrownJob : public ::testing::Test {
 public:
  void SetUp() override {
    // The fixture keeps its own share of the sender, so a test can push replies after the client
    // is built. With a retry count of 0 a failing request cannot use up further replies.
    auto made = vltclient::VltClient::NewWithSender("AK", "SK", "http://127.0.0.1:9",
                                                    {vltclient::WithMaxRetryCount(0)}, sender);
    ASSERT_TRUE(made);
    client = std::move(*made);
    // These files carry the same names as the keys in TwoObjects, so one rule in member() picks
    // the failing object for remote and local sources alike.
    std::ofstream(dir.path() + "/bad") << "x";
    std::ofstream(dir.path() + "/good") << "y";
  }

  // The hooks' stand-in: the object named "bad" throws, any other is done.
  MemberOutcome member(const std::string& name) {
    {
      // The run is counted before the throw, so the failing object shows up in `ran` too. The lock
      // is needed because the engines run with two jobs and may call the hook from both at once.
      std::lock_guard lock(mu);
      ran[name] += 1;
    }
    // Only the end of the name is compared, so a key and a full path both match.
    if (name.ends_with("bad")) throw std::bad_alloc();
    return MemberOutcome::Done;
  }
  // Keyed by name: a second report for the same object would replace the first, not add an entry.
  void reported(const std::string& name, const std::string& outcome) {
    std::lock_guard lock(mu);
    reports[name] = outcome;
  }

  std::shared_ptr<vltclient::FakeSender> sender = std::make_shared<vltclient::FakeSender>();
  std::unique_ptr<vltclient::VltClient> client;
  progress::Context counters;
  // The sinks made from this capture its address. It lives in the fixture, while the engines that
  // use them are locals of the tests and go first.
  testing::CapturedOutput output;
  testing_support::TempDir dir;
  std::mutex mu;
  std::map<std::string, int> ran;              // guarded by mu
  std::map<std::string, std::string> reports;  // guarded by mu
};

// The three folder engines share one table. Each entry sets its hooks so that they end in member()
// and reported(), then calls its engine; the loop below makes the same checks for all three.
TEST_F(ThrownJob, FailsItsObjectAndTheRun) {
  // The text of what() is up to the standard library, so it is read from a real exception instead
  // of being written out here.
  const std::string bad = std::bad_alloc().what();
  const struct {
    const char* name;
    std::function<Result<>(ThrownJob&, const Engine&)> run;
    std::string badName;  // as the report names it
  } cases[] = {
      {"download",
       [](ThrownJob& t, const Engine& engine) {
         // The reply has to be queued before the engine is called, because the listing is
         // requested inside that call.
         t.sender->Push(TwoObjects());
         FolderDownloadOptions options;
         options.jobs = 2;
         options.downloadOne = [&t](const std::string& key, const Result<std::string>&, const assist::MetaContext&,
                                    progress::SingleBarChan*, const std::shared_ptr<ratelimit::RateLimiter>&) {
           return t.member(key);
         };
         options.report = [&t](const std::string& key, const std::string&, const Result<DownloadOutcome>& outcome) {
           t.reported(key, outcome ? "ok" : outcome.error().message);
         };
         return downloadDir(engine, "b", "", t.dir.path() + "/down", options);
       },
       "bad"},
      {"copy",
       [](ThrownJob& t, const Engine& engine) {
         t.sender->Push(TwoObjects());
         FolderCopyOptions options;
         options.jobs = 2;
         options.copyOne = [&t](const FolderCopyMember& member) {
           // This hook answers with a bool, so the outcome is reduced to "done or not"; for "bad"
           // the exception passes through before the comparison is made.
           return t.member(member.from) == MemberOutcome::Done;
         };
         options.report = [&t](const std::string& from, const std::string&, const Result<CopyOutcome>& outcome) {
           t.reported(from, outcome ? "ok" : outcome.error().message);
         };
         return copyDir(engine, "b", "", "d", "to", options);
       },
       "bad"},
      {"upload",
       [](ThrownJob& t, const Engine& engine) {
         // No reply is pushed here: the names come from the two files SetUp wrote, and the hook
         // stands in for the requests.
         FolderUploadOptions options;
         options.jobs = 2;
         options.flat = true;
         options.disableDirObject = true;
         options.uploadOne = [&t](const std::string& key, const std::string&, const LocalFile&,
                                  progress::SingleBarChan*, const std::shared_ptr<ratelimit::RateLimiter>&) {
           return t.member(key);
         };
         options.report = [&t](const std::string& path, const std::string&, const Result<>& outcome) {
           // The upload reports the local path and not the key, which is why this case expects the
           // full path of "bad" as its name.
           t.reported(path, outcome ? "ok" : outcome.error().message);
         };
         return uploadDir(engine, "b", "", t.dir.path(), options);
       },
       dir.path() + "/bad"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ThrownJob& t = *this;
    {
      // The cases share one fixture, so what the previous case noted must go first; otherwise its
      // "bad" and "good" would count towards this one.
      std::lock_guard lock(mu);
      ran.clear();
      reports.clear();
    }
    const Engine engine(*client, counters, TransferSettings{}, output.sink());
    // This call must return before the test locks `mu` below: the hooks take the same mutex, which
    // is not recursive, and would block the run.
    const Result<> result = c.run(t, engine);
    // An assertion that stops the test, because error() may be read only when the result holds no
    // value.
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "UncompeletedError");
    std::lock_guard lock(mu);
    // The map has one entry per name, so 2 means that both "bad" and "good" reached the hook, the
    // first one counted just before it threw.
    EXPECT_EQ(ran.size(), 2u) << "the other object still ran";
    // The hooks record their own outcomes: only the one that threw is told.
    EXPECT_EQ(reports, (std::map<std::string, std::string>{{c.badName, bad}}));
  }
}

// The scan of a folder that throws fails that folder as one that cannot be
// read: reported, the run's scan error, and the other folders still go.
TEST_F(ThrownJob, AFolderScanThatThrowsFailsThatFolder) {
  // The file that makes the filter throw sits alone in a subfolder, while "bad" and "good" stay in
  // the root. The failing folder can thus be told from the one that must still go through.
  std::filesystem::create_directory(dir.path() + "/sub");
  std::ofstream(dir.path() + "/sub/odd") << "z";
  FolderUploadOptions options;
  options.jobs = 2;
  options.flat = true;
  options.disableDirObject = true;
  // The name filter is used here to throw from within the scan, before there is a job for the
  // file.
  options.filters.names = [](std::string_view path) {
    if (path.ends_with("sub/odd")) throw std::bad_alloc();
    return true;
  };
  // Unlike member(), this hook accepts "bad" as well, so a failed run can come only from the scan.
  options.uploadOne = [this](const std::string& key, const std::string&, const LocalFile&, progress::SingleBarChan*,
                             const std::shared_ptr<ratelimit::RateLimiter>&) {
    std::lock_guard lock(mu);
    ran[key] += 1;
    return MemberOutcome::Done;
  };
  options.report = [this](const std::string& path, const std::string&, const Result<>& outcome) {
    reported(path, outcome ? "ok" : outcome.error().message);
  };
  const Engine engine(*client, counters, TransferSettings{}, output.sink());
  const Result<> result = uploadDir(engine, "b", "", dir.path(), options);
  ASSERT_FALSE(result);
  const std::string bad = std::bad_alloc().what();
  // The walk's failure is looked for in `shown`, the lines a command prints before its summary,
  // and not in the error's message.
  EXPECT_NE(result.error().shown.find("failed, " + bad), std::string::npos) << result.error().shown;
  std::lock_guard lock(mu);
  // The whole map is compared: each root file ran exactly once, and "sub/odd" never became a job.
  EXPECT_EQ(ran, (std::map<std::string, int>{{"bad", 1}, {"good", 1}}));
  // The report names the folder whose scan failed, not the file at which the filter threw.
  EXPECT_EQ(reports, (std::map<std::string, std::string>{{dir.path() + "/sub", bad}}));
}

}  // namespace
}  // namespace orvex::storagetool::transfer
