// The delete phase against the loopback S3 server: only stale keys under
// the prefix go, folder objects of local folders stay, the list file names
// every key before the question, and boto3 tells what is left.
#include "storagetool/commands/transfers/delete_phase.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "storagetool/commands/transfers/key_listing.h"
#include "storagetool/framework/run_context_test_support.h"
#include "storagetool/transfer/transfer_test_support.h"

namespace orvex::storagetool::commands::transfers {

namespace {

namespace fs = std::filesystem;

// Answers the question with what `answer` gives at that moment.
class AskingConsole : public framework::fakes::FakeConsole {
 public:
  // Has to be set before a run that asks: calling an empty std::function throws
  // std::bad_function_call. The tests that keep `force` on leave it unset.
  std::function<std::string()> answer;
  std::optional<std::string> readLine(bool) override { return answer(); }
};

// Runs the whole phase on a bucket seeded afresh for each test. Seven of the nine keys lie under
// p/; p2/y shares only the letter of the prefix and other/x nothing, so either one missing
// afterwards means a delete left its folder.
class DeletePhaseOnServer : public transfer::testing::TransferOnServer {
 protected:
  void SetUp() override {
    TransferOnServer::SetUp();
    // Keys ending in "/" get an empty body and stand for folders. p/b/ and p/e/ have no file
    // beneath them in the bucket, so what keeps or dooms them is the local key set alone.
    oracle("for k in ['p/a/1.txt', 'p/a/', 'p/b/', 'p/c/3.txt', 'p/c/', 'p/e/', 'p/f.txt', 'p2/y', 'other/x']:\n"
           "    s3.put_object(Bucket=b, Key=k, Body=b'' if k.endswith('/') else b'x')\n");
    ctx.client = &*client;
    ctx.console = &console;
    ctx.counters = &counters;
    ctx.commandName = "sync";
    // No question is asked by default; the tests about the question turn this off again.
    ctx.force = true;
    // Only named here. The folder comes into being when the phase calls readyOutputDirectory,
    // which lets a test tell from its absence that no list file was wanted.
    ctx.outDir = (dir / "out").string();
    ctx.readyOutputDirectory = [](std::string_view folder) -> common::Result<std::string> {
      fs::create_directories(std::string(folder));
      return std::string(folder);
    };
    ctx.sleepBeforeRetry = [](int) {};
  }
  // Compared as Python prints a list, newline included. The sort is by code point, so p/a/ comes
  // before p/a/1.txt and every p/ key before p2/y. A bucket without objects has no Contents entry,
  // hence the default.
  std::string left() { return oracle("print(sorted(o['Key'] for o in s3.list_objects(Bucket=b).get('Contents', [])))"); }
  // Gives the text of the first matching file, or "" when the folder holds none. A missing out
  // folder makes directory_iterator throw, so call this only once the phase has prepared it.
  std::string listFile() {
    for (const auto& entry : fs::directory_iterator(dir / "out")) {
      if (entry.path().filename().string().starts_with("sync_delete_target_files_")) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
      }
    }
    return "";
  }
  // `local` plays the part of the uploaded keys, written with their p/ prefix; no files have to
  // exist on disk for them. Parent folders may be left out, since the phase derives them from the
  // file keys.
  common::Result<> run(std::set<std::string> local) {
    return executeDeleteAfterUpload(ctx, bucket, "p", std::move(local), std::nullopt);
  }
  AskingConsole console;
  DeleteContext ctx;
};

// The seeded bucket as left() prints it: what must remain when nothing was deleted.
const char* kAll = "['other/x', 'p/a/', 'p/a/1.txt', 'p/b/', 'p/c/', 'p/c/3.txt', 'p/e/', 'p/f.txt', 'p2/y']\n";

TEST_F(DeletePhaseOnServer, OnlyStaleKeysUnderThePrefixGo) {
  // b/2.txt and the empty folder e/ exist locally; c/ and f.txt do not.
  auto done = run({"p/a/1.txt", "p/b/2.txt", "p/e/"});
  const std::string& out = console.out;
  ASSERT_TRUE(done) << out;
  EXPECT_EQ(left(), "['other/x', 'p/a/', 'p/a/1.txt', 'p/b/', 'p/e/', 'p2/y']\n");
  // The 7 are the seeded keys under p/. Of these p/a/ and p/b/ stay as parents of local files and
  // p/e/ is local itself, which leaves p/c/3.txt, p/f.txt and p/c/. The local p/b/2.txt has no
  // remote object and adds nothing.
  EXPECT_NE(out.find("[Pre-scan] VLT objects scanned: 7, objects to delete: 3\n"), std::string::npos) << out;
  EXPECT_NE(out.find("[Step 6/6] Delete completed: succeed 3, failed 0\n"), std::string::npos) << out;
  const std::string list = listFile();
  for (const char* key : {"p/c/3.txt", "p/f.txt", "p/c/"}) {
    EXPECT_NE(list.find(fmt::format("Bucket [{}], key [{}], cost [", bucket, key)), std::string::npos) << list;
  }
  // "pending" is how a key is recorded before its delete, so no record may still say it after the
  // run.
  EXPECT_EQ(list.find("pending"), std::string::npos) << list;
}

TEST_F(DeletePhaseOnServer, TheListFileNamesEveryKeyBeforeTheQuestion) {
  ctx.force = false;
  std::string atPrompt;
  console.answer = [&] {
    // Read inside the callback, because only at this moment is the file sure to show the state
    // before the answer.
    atPrompt = listFile();
    return "n";
  };
  auto done = run({"p/a/1.txt"});
  const std::string& out = console.out;
  ASSERT_TRUE(done) << out;  // a no is no failure
  // Only p/a/1.txt is local and it keeps p/a/, so 7 - 2 = 5 keys are stale.
  EXPECT_NE(out.find("Found 5 objects to delete in vlt://" + bucket + "/p\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Full list saved to: " + (dir / "out").string()), std::string::npos) << out;
  EXPECT_NE(out.find("Please input (y/n) to confirm:\nDelete operation cancelled\n"), std::string::npos) << out;
  for (const char* key : {"p/c/3.txt", "p/f.txt", "p/c/", "p/b/", "p/e/"}) {
    EXPECT_NE(atPrompt.find(fmt::format("Bucket [{}], key [{}], n/a, n/a, pending", bucket, key)), std::string::npos)
        << atPrompt;
  }
  EXPECT_EQ(left(), kAll);
}

// The list file records what the deletes did: when it cannot be written at
// the end, the run fails, the list's error before the summary.
TEST_F(DeletePhaseOnServer, AListFileThatCannotBeWrittenFailsTheRun) {
  ctx.force = false;
  // At the question the list stands: a folder in its place keeps its last write out.
  console.answer = [&] {
    for (const auto& entry : fs::directory_iterator(dir / "out")) {
      fs::remove(entry.path());
      fs::create_directory(entry.path());
    }
    return "y";
  };
  auto done = run({"p/a/1.txt"});
  const std::string& out = console.out;
  ASSERT_FALSE(done) << out;
  // The run fails although all five deletes succeeded: the error is about the lost record, and the
  // last check shows that the deletes are not undone.
  EXPECT_EQ(done.error().kind, common::ErrKind::Executed);
  const size_t error = out.find("Error: "), summary = out.find("[Step 6/6] Delete completed: succeed 5, failed 0");
  ASSERT_NE(error, std::string::npos) << out;
  ASSERT_NE(summary, std::string::npos) << out;
  EXPECT_LT(error, summary) << out;
  EXPECT_EQ(left(), "['other/x', 'p/a/', 'p/a/1.txt', 'p2/y']\n");
}

TEST_F(DeletePhaseOnServer, DryRunDeletesNothingEvenWhenForced) {
  // `force` is still on from SetUp, so this shows that the dry run wins over it. The list file is
  // written all the same, with its own result text.
  ctx.dryRun = true;
  auto done = run({"p/a/1.txt"});
  const std::string& out = console.out;
  ASSERT_TRUE(done) << out;
  EXPECT_NE(out.find("[DryRun] Would delete: vlt://" + bucket + "/p/c/3.txt\n"), std::string::npos) << out;
  EXPECT_NE(listFile().find("success message [dryrun - would delete]"), std::string::npos);
  EXPECT_EQ(left(), kAll);
}

TEST_F(DeletePhaseOnServer, FoldersAloneDoNotPassTheFence) {
  // Both keys end in "/", so the count of file keys is 0 and the phase refuses. The empty console
  // shows that this comes before the scan, which would print its [Pre-scan] lines.
  auto done = run({"p/a/", "p/e/"});
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().Error(), "Error: no files matched for upload, --delete is not allowed");
  EXPECT_EQ(done.error().kind, common::ErrKind::InvalidArgs);
  EXPECT_EQ(console.out, "");
  EXPECT_EQ(left(), kAll);
}

TEST_F(DeletePhaseOnServer, NoStaleKeyNoListFile) {
  // Each of the seven remote keys is covered: p/b/ through its local file p/b/x, p/a/ and p/c/
  // through theirs, the other four by name.
  auto done = run({"p/a/1.txt", "p/b/x", "p/c/3.txt", "p/e/", "p/f.txt"});
  const std::string& out = console.out;
  ASSERT_TRUE(done) << out;
  EXPECT_NE(out.find("No files need to be deleted\n"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST_F(DeletePhaseOnServer, TheListFileIsStampedByTheRunsClock) {
  framework::fakes::FakeClock clock;
  // 1700000000125 ms after the epoch is 2023-11-14 22:13:20.125 UTC, the time expected in the
  // header and in the record. With a fixed clock both can be compared as literal text.
  clock.wall = std::chrono::system_clock::time_point{std::chrono::milliseconds{1700000000125}};
  ctx.clock = &clock;
  ctx.dryRun = true;
  auto done = run({"p/a/1.txt"});
  ASSERT_TRUE(done) << console.out;
  const std::string list = listFile();
  EXPECT_TRUE(list.starts_with("2023-11-14T22:13:20.125ZZ Start at 2023-11-14 22:13:20.125 +0000 UTC\n")) << list;
  const std::string record = "2023-11-14T22:13:20.125ZZ n/a, n/a, Bucket [" + bucket + "], key [p/c/3.txt], n/a, n/a, ";
  EXPECT_NE(list.find(record + "success message [dryrun - would delete], n/a\n"), std::string::npos) << list;
}

TEST_F(DeletePhaseOnServer, AFailedScanCarriesTheServiceErrorUnprinted) {
  auto done = executeDeleteAfterUpload(ctx, "no-such-bucket-here", "p", {"p/a/1.txt"}, std::nullopt);
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().kind, common::ErrKind::Executed);
  const std::string text = done.error().Error();
  EXPECT_TRUE(text.starts_with("Error: Status [404], error code [NoSuchBucket]")) << text;
  // The exact match proves that the service error is only returned, not printed as well. The count
  // is 3 for one file because its parents p/ and p/a/ join the local set.
  EXPECT_EQ(console.out,
            "[Pre-scan] Local file count: 3\n"
            "[Pre-scan] Scanning VLT objects under vlt://no-such-bucket-here/p ...\n");
}

TEST_F(DeletePhaseOnServer, ListingKeepsToThePrefixWithAndWithoutDelimiter) {
  // As a bare string prefix "p" would match p2/y too; 7 keys show that it is taken as the folder
  // p/. The second listing must arrive at the same keys, folder objects included.
  auto listed = vltListAllKeys(*client, bucket, "p", {});
  ASSERT_TRUE(listed) << listed.error().Message();
  EXPECT_EQ(listed->keys.size(), 7u);  // p2/y is not under p/
  auto posix = vltListAllKeys(*client, bucket, "p/", {"", true, ""});
  ASSERT_TRUE(posix) << posix.error().Message();
  EXPECT_EQ(posix->keys, listed->keys);
}

}  // namespace
}  // namespace orvex::storagetool::commands::transfers
