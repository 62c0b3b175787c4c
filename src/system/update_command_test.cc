#include "system/update_command.h"

#include <gtest/gtest.h>

#include "common/editions.h"
#include "common/messages.h"
#include "model/context.h"
#include "resource/archive_reader.h"
#include "resource/metadata_test_support.h"
#include "resource/repo_request.h"
#include "system/update_command_install.h"

namespace orvex::system {
namespace {

using resource::ArchiveItem;
using resource::ArchiveReader;
using testing_support::ModeOf;
using testing_support::ReadFile;
using testing_support::WriteFile;
namespace fs = std::filesystem;

const std::string kDepot = "https://depot.ostrelsky.example/cli/latest/";

// Number of flakyRename() calls so far, which is also the zero-based index of the next one.
int gRenames = 0;
// Index of the call that fails. With 1 the first rename goes through and the second fails; -1
// matches no call.
int gFailAt = -1;
int flakyRename(const char* from, const char* to) {
  // One call fails and later ones reach the real rename, so a rollback after the failure can
  // succeed.
  if (gRenames++ == gFailAt) {
    errno = EXDEV;
    return -1;
  }
  return ::rename(from, to);
}

// Gives each test an "old program" with mode 0755 in its own install folder and points the global
// paths at it. TMPDIR leads to a second folder, so a test can see whether the update left
// temporary files behind.
class UpdateTest : public resource::testing::MetadataTest {
 protected:
  void SetUp() override {
    MetadataTest::SetUp();
    install_ = std::make_unique<testing_support::TempDir>();
    tmp_ = std::make_unique<testing_support::TempDir>();
    tmpEnv_ = std::make_unique<testing_support::EnvGuard>("TMPDIR", tmp_->path().c_str());
    exe_ = *install_ / "orvex";
    WriteFile(exe_, "old program");
    fs::permissions(exe_, fs::perms(0755));
    common::CliFilePath = exe_;
    common::CliHome = install_->path();
    ctx_ = model::NewContext();
    ctx_->Command->Service = "update";
    ctx_->Write = &out_;
  }
  void TearDown() override {
    // These settings outlive a test. Resetting them here also covers a test that a failed ASSERT
    // ends early, and an input stream that was local to a loop.
    SetUpdateRenameFn(nullptr);
    SetUpdateLinkFn(nullptr);
    common::SetInputStream(nullptr);
    common::YesFlag = false;
    tmpEnv_.reset();
    MetadataTest::TearDown();
  }
  std::string zip(const std::vector<ArchiveItem>& items) {
    std::string path = *tmp_ / "build.zip";
    EXPECT_TRUE(resource::WriteArchive(path, ArchiveReader::Format::Zip, items).has_value());
    std::string bytes = ReadFile(path);
    // The archive is built in the folder that tests later expect to be empty, so it must go once
    // its bytes are read.
    fs::remove(path);
    return bytes;
  }
  void serve(const std::string& version, const std::string& package, const std::string& digest = "") {
    std::string name = getUpdateFileName("prod");
    http_.Add(kDepot + "version.txt", 200, version);
    http_.Add(kDepot + name, 200, package);
    http_.Add(kDepot + name + ".sha256", 200, digest.empty() ? *resource::CalShaValue(package) + "  " + name : digest);
  }
  std::string oldCopy() { return *install_ / ".orvex.old"; }
  std::string newCopy() { return *install_ / ".orvex.new"; }

  std::unique_ptr<testing_support::TempDir> install_, tmp_;
  std::unique_ptr<testing_support::EnvGuard> tmpEnv_;
  std::string exe_;
  std::shared_ptr<model::Context> ctx_;
  std::ostringstream out_;
};

TEST(UpdatePackageName, ByEnvironment) {
  EXPECT_EQ(getUpdateFileName("prod"), "ostrelsky-cli-linux-amd64.zip");
  EXPECT_EQ(getUpdateFileName("beta"), "ostrelsky-cli-linux-amd64-beta.zip");
  EXPECT_EQ(getUpdateFileName("gamma"), "ostrelsky-cli-linux-amd64-gamma.zip");
}

TEST_F(UpdateTest, ReplacesTheProgramAndKeepsTheOldCopy) {
  // The line feed after the version checks that a line end in the reply does no harm.
  serve("7.4.0\n", zip({{"orvex", "new program"}, {"readme.md", "# notes"}}));
  common::YesFlag = true;
  UpdateCli(*ctx_);
  EXPECT_NE(console().find(common::GetMessage("UPDATE_SUCCESS")), std::string::npos) << console();
  EXPECT_EQ(ReadFile(exe_), "new program");
  // The mode comes from the old program, not from the archive.
  EXPECT_EQ(ModeOf(exe_), 0755u);
  EXPECT_EQ(ReadFile(oldCopy()), "old program");
  EXPECT_FALSE(fs::exists(newCopy()));
  EXPECT_EQ(ModeOf(*install_ / "readme.md"), 0600u);
  // UpdateCli() clears the flag, which is why a loop over several updates must set it again for
  // each.
  EXPECT_FALSE(common::YesFlag);
  EXPECT_TRUE(fs::is_empty(tmp_->path()));
}

// Versions are compared for equal text, not for order. The running version is 7.3.12, so "7.3.1"
// is offered although it is lower, and so is "7.3.12 " with its blank.
TEST_F(UpdateTest, LatestVersionAndAnswers) {
  struct {
    const char* name;
    std::string version;
    std::string answer;
    std::string printed;
  } cases[] = {
      {"same version with line end", "7.3.12\r\n", "", "The current version 7.3.12 is the latest."},
      {"same version, other case", "7.3.12", "", "The current version 7.3.12 is the latest."},
      {"trailing blank is another version", "7.3.12 ", "n\n", common::GetMessage("UPDATE_CANCELED_TIPS")},
      {"older version is offered too", "7.3.1", "no\n", common::GetMessage("UPDATE_CANCELED_TIPS")},
  };
  for (const auto& c : cases) {
    resource::testing::RouteFake fake;
    fake.Add(kDepot + "version.txt", 200, c.version);
    std::istringstream in(c.answer);
    common::SetInputStream(&in);
    // Output of the case before would otherwise satisfy the search below.
    console_.str("");
    UpdateCli(*ctx_);
    EXPECT_NE(console().find(c.printed), std::string::npos) << c.name << ": " << console();
    EXPECT_EQ(ReadFile(exe_), "old program") << c.name;
    // One request means that just version.txt was fetched: nothing is downloaded before the user
    // agrees.
    EXPECT_EQ(fake.urls().size(), 1u) << c.name;
  }
}

TEST_F(UpdateTest, RefusedUpdatesLeaveTheProgram) {
  std::vector<ArchiveItem> tooMany = {{"orvex", "new"}};
  // One program and 1024 documents make 1025 entries, the smallest number over the limit.
  for (int i = 0; i < kUpdateMaxEntries; ++i) tooMany.push_back({"doc" + std::to_string(i) + ".md", "d"});
  struct Case {
    const char* name;
    std::string package;
    std::string digest;  // empty: the right one
    std::string printed;
  };
  // The first case fails on the digest. The others carry a matching digest, so they get past that
  // check and are refused for what the archive holds.
  Case cases[] = {
      {"digest differs", zip({{"orvex", "new"}}), std::string(64, 'f'),
       "[CLI_ERROR]Upgrade failed. Cause: Package failed integrity check."},
      {"1025 entries", zip(tooMany), "", "[CLI_ERROR]Upgrade failed. Cause: Too many files decompressed."},
      {"documentation outside the folder", zip({{"../x.md", "x"}, {"orvex", "new"}}), "",
       "[CLI_ERROR]Upgrade failed. Cause: Invalid decompression file path."},
      {"two programs", zip({{"orvex", "new"}, {"other", "new"}}), "", "[CLI_ERROR]Upgrade failed. Cause: Package is abnormal."},
      {"no program", zip({{"readme.md", "x"}}), "", "[CLI_ERROR]Upgrade failed. Cause: Package is abnormal."},
      {"a link", zip({{"orvex", "", true, "/bin/sh"}}), "", "[CLI_ERROR]Upgrade failed. Cause: Invalid decompression file path."},
  };
  for (const auto& c : cases) {
    resource::testing::RouteFake fake;
    std::string name = getUpdateFileName("prod");
    fake.Add(kDepot + "version.txt", 200, "9.9.9");
    fake.Add(kDepot + name, 200, c.package);
    fake.Add(kDepot + name + ".sha256", 200, c.digest.empty() ? *resource::CalShaValue(c.package) : c.digest);
    common::YesFlag = true;
    console_.str("");
    UpdateCli(*ctx_);
    EXPECT_NE(console().find(c.printed), std::string::npos) << c.name << ": " << console();
    EXPECT_NE(console().find(common::GetSupportUrl(common::docInstall)), std::string::npos) << c.name;
    EXPECT_EQ(ReadFile(exe_), "old program") << c.name;
    EXPECT_EQ(fs::directory_iterator(install_->path())->path().filename(), "orvex") << c.name;
    // Together with the line above this proves that "orvex" is the sole entry: no ".new" or ".old"
    // copy and no documentation was left.
    EXPECT_EQ(std::distance(fs::directory_iterator(install_->path()), fs::directory_iterator()), 1) << c.name;
    EXPECT_TRUE(fs::is_empty(tmp_->path())) << c.name;
  }
}

// Acts like a folder without hard links and so sends renameCli() down the two-rename way.
int noLink(const char*, const char*) {
  errno = EPERM;
  return -1;
}

// Every rename first looks whether the program's path holds a file.
std::string gWatched;
// Once false it stays false until a case sets it back, so a single gap during the swap is enough
// to show.
bool gProgramAlwaysThere = true;
int watchedRename(const char* from, const char* to) {
  // Looks before the rename is done. On the two-rename way the first call finds the program, and
  // the second finds the path empty.
  if (!fs::exists(gWatched)) gProgramAlwaysThere = false;
  return flakyRename(from, to);
}

// Both ways end with the same files; they differ in whether the program's path was ever empty.
TEST_F(UpdateTest, SwapKeepsTheOldCopy) {
  struct {
    const char* name;
    LinkFn link;
    bool programAlwaysThere;
  } cases[] = {
      {"hard link, then one rename", nullptr, true},
      {"no hard links: two renames", &noLink, false},
  };
  for (const auto& c : cases) {
    WriteFile(exe_, "old program");
    WriteFile(newCopy(), "new program");
    // The case before left its ".old" copy here.
    fs::remove(oldCopy());
    gRenames = 0;
    gFailAt = -1;
    gWatched = exe_;
    gProgramAlwaysThere = true;
    SetUpdateLinkFn(c.link);
    SetUpdateRenameFn(&watchedRename);
    auto r = renameCli(exe_, oldCopy(), newCopy());
    ASSERT_TRUE(r.has_value()) << c.name << ": " << r.error().errMessage;
    EXPECT_EQ(ReadFile(exe_), "new program") << c.name;
    EXPECT_EQ(ReadFile(oldCopy()), "old program") << c.name;
    EXPECT_FALSE(fs::exists(newCopy())) << c.name;
    EXPECT_EQ(gProgramAlwaysThere && fs::exists(exe_), c.programAlwaysThere) << c.name;
  }
  SetUpdateLinkFn(nullptr);
}

// The index in failAt depends on the way taken. With a hard link, rename 0 puts the new copy in
// place. Without one, rename 0 moves the program aside, 1 puts the new copy in place and 2 is the
// rollback. So in the second case call 1 fails and call 2 brings the old program back.
TEST_F(UpdateTest, FailedSwapRollsBack) {
  struct {
    const char* name;
    LinkFn link;
    int failAt;
    std::string from, to;  // the paths the error names
  } cases[] = {
      {"hard link made, rename of the new copy fails", nullptr, 0, newCopy(), exe_},
      {"no hard links, .new -> executable fails", &noLink, 1, newCopy(), exe_},
      {"no hard links, the executable cannot be moved aside", &noLink, 0, exe_, oldCopy()},
  };
  for (const auto& c : cases) {
    WriteFile(exe_, "old program");
    WriteFile(newCopy(), "new program");
    fs::remove(oldCopy());
    gRenames = 0;
    gFailAt = c.failAt;
    SetUpdateLinkFn(c.link);
    SetUpdateRenameFn(&flakyRename);
    auto r = renameCli(exe_, oldCopy(), newCopy());
    ASSERT_FALSE(r.has_value()) << c.name;
    // The message must name the step that failed, not the rollback that followed it.
    EXPECT_TRUE(r.error().errMessage.starts_with("Failed to rename file " + c.from + " " + c.to + ". Cause: "))
        << c.name << ": " << r.error().errMessage;
    EXPECT_EQ(ReadFile(exe_), "old program") << c.name;
    EXPECT_EQ(ReadFile(newCopy()), "new program") << c.name;
    // The old copy is gone for a different reason in each case: link removed, renamed back, or
    // never made.
    EXPECT_FALSE(fs::exists(oldCopy())) << c.name;
  }
  SetUpdateLinkFn(nullptr);
}

// The stray word is refused before any request is made. The error goes to the console, the usage
// text to the context's own stream.
TEST_F(UpdateTest, OperationWordIsRefused) {
  ctx_->Command->Operation = "now";
  UpdateCli(*ctx_);
  EXPECT_NE(console().find("[USE_ERROR]Invalid parameter: now"), std::string::npos);
  EXPECT_FALSE(out_.str().empty());
  EXPECT_TRUE(http_.urls().empty());
}

}  // namespace
}  // namespace orvex::system
