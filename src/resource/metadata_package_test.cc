// The offline package: download, integrity check, bounded unpacking and the
// rollback to the previous package, over real zip files.
#include "resource/metadata_package.h"

#include <gtest/gtest.h>

#include "common/messages.h"
#include "resource/metadata_test_support.h"
#include "resource/repo_request.h"
#include "resource/temp_package.h"
#include "util/write_all.h"

namespace orvex::resource {
namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;
using Item = ArchiveItem;

// Equals the address DoDownload builds from OriginRepoUrl, "latest/" and the package name. The
// digest is served under the same address with ".sha256" added.
const std::string kPackage = "https://depot.ostrelsky.example/openapi-metadata/latest/metaOrigin.zip";

// The disk fills once the package is saved: every write of an unpacked
// file fails.
ssize_t diskFullForUnpackedFiles(int fd, const void* buf, size_t n) {
  // On Linux this link names the file behind the descriptor, which lets the hook tell unpacked
  // files from the saved package.
  std::error_code ec;
  const auto target = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
  // When the link cannot be read, or the file is not a .json file, the real write runs, so saving
  // the package still succeeds and the failure comes during unpacking.
  if (ec || !target.string().ends_with(".json")) return ::write(fd, buf, n);
  errno = ENOSPC;
  return -1;
}

// Gives each test an installed package with known content and a temporary folder of its own, so
// that a test can tell whether the old package survived and whether a download left files behind.
class PackageTest : public testing::MetadataTest {
 protected:
  void SetUp() override {
    MetadataTest::SetUp();
    tmp_ = std::make_unique<testing_support::TempDir>();
    // TMPDIR points at the private folder, where the package is saved while it is unpacked;
    // tempEmpty looks there.
    tmpEnv_ = std::make_unique<testing_support::EnvGuard>("TMPDIR", tmp_->path().c_str());
    // The package a previous download left.
    std::filesystem::create_directories(PackageFolderPath() + "/template/cmp");
    WriteFile(PackageFolderPath() + "/services_origin_cn.json", "old services");
  }
  void TearDown() override {
    // Cleared here and not in the test body, because a failed ASSERT leaves the body early while
    // TearDown still runs.
    util::SetWriteSyscallForTest(nullptr);
    tmpEnv_.reset();
    MetadataTest::TearDown();
  }
  // Serves a zip of `items` with a matching companion.
  void serve(const std::vector<Item>& items) {
    std::string zip = *home_ / "pkg.zip";
    auto r = WriteArchive(zip, ArchiveReader::Format::Zip, items);
    ASSERT_TRUE(r.has_value()) << r.error().errMessage;
    std::string bytes = ReadFile(zip);
    http_.Add(kPackage, 200, bytes);
    // The companion has the form of sha256sum output, digest, two spaces and file name. Other
    // tests here serve the bare digest, which is accepted too.
    http_.Add(kPackage + ".sha256", 200, *CalShaValue(bytes) + "  metaOrigin.zip");
  }
  // Both halves are needed: the old text shows that the content is back, the missing backup folder
  // shows that it was moved back and not just copied or left aside.
  bool oldPackageIntact() {
    return ReadFile(PackageFolderPath() + "/services_origin_cn.json") == "old services" &&
           !std::filesystem::exists(PackageBackupPath());
  }
  bool tempEmpty() { return std::filesystem::is_empty(tmp_->path()); }

  std::unique_ptr<testing_support::TempDir> tmp_;
  std::unique_ptr<testing_support::EnvGuard> tmpEnv_;
};

// The archive lists no entry for "metaOrigin/template" or "cmp", so the checks on the nested file
// also cover the folders that extract makes for an entry's parent.
TEST_F(PackageTest, DownloadReplacesThePackage) {
  serve({{"metaOrigin/"}, {"metaOrigin/services_origin_cn.json", "new services"},
         {"metaOrigin/template/cmp/apis_origin_cn.json", "{}"}});
  auto r = DoDownload();
  ASSERT_TRUE(r.has_value()) << r.error().GetErrorMessage();
  EXPECT_EQ(ReadFile(PackageFolderPath() + "/services_origin_cn.json"), "new services");
  EXPECT_EQ(testing_support::ModeOf(PackageFolderPath() + "/template/cmp/apis_origin_cn.json"), 0600u);
  EXPECT_EQ(testing_support::ModeOf(PackageFolderPath() + "/template"), 0700u);
  EXPECT_FALSE(std::filesystem::exists(PackageBackupPath()));
  EXPECT_TRUE(tempEmpty());
  EXPECT_NE(console().find(common::GetMessage("OFFLINE_META_PACKAGE_DECOMPRESS_TIPS")), std::string::npos);
}

TEST_F(PackageTest, RefusedPackagesLeaveThePreviousOne) {
  // Exactly 5,242,880 characters; the first case adds one more to step over the limit.
  const std::string limit(kMetadataEntryMaxSize, 'a');
  struct Case {
    const char* name;
    std::vector<Item> items;
    std::string printed;
  };
  const std::string tooBig =
      "[CLI_ERROR]Failed to download offline metadata package. Cause: " +
      common::GetMessageWithOneParam("METADATA_COMPRESSED_PKG_TOO_BIG_ERROR", "orvex");
  const std::string outside =
      "[CLI_ERROR]Failed to download offline metadata package. Cause: Invalid decompression file path.";
  // In the second case ok.json is unpacked before "../x" is refused, so the rollback has to
  // replace a folder that is already partly filled. The sibling case has a path that a plain
  // comparison of text prefixes would accept. The config.json case stays in the configuration
  // folder but outside "metaOrigin".
  Case cases[] = {
      {"entry one byte over 5 MiB", {{"metaOrigin/a.json", limit + "a"}}, tooBig},
      {"parent folder", {{"metaOrigin/ok.json", "{}"}, {"../x", "x"}}, outside},
      {"sibling that shares the prefix", {{"../.orvex2/x", "x"}}, outside},
      {"climbing out of the package", {{"metaOrigin/../../x", "x"}}, outside},
      {"a file of the configuration folder", {{"config.json", "{}"}}, outside},
      {"symbolic link", {{"metaOrigin/link", "", true, "/etc/passwd"}}, outside},
  };
  for (const auto& c : cases) {
    testing::RouteFake fake;
    std::string zip = *home_ / "pkg.zip";
    ASSERT_TRUE(WriteArchive(zip, ArchiveReader::Format::Zip, c.items).has_value()) << c.name;
    std::string bytes = ReadFile(zip);
    fake.Add(kPackage, 200, bytes);
    fake.Add(kPackage + ".sha256", 200, *CalShaValue(bytes));
    auto r = DoDownload();
    ASSERT_FALSE(r.has_value()) << c.name;
    // The whole text is compared, which also shows that the inner error's own tag is not printed a
    // second time within the cause.
    EXPECT_EQ(r.error().GetErrorMessage(), c.printed) << c.name;
    EXPECT_TRUE(oldPackageIntact()) << c.name;
    // These are the places where the refused entries would have landed if their names had been
    // followed.
    EXPECT_FALSE(std::filesystem::exists(home_->path() + "/x")) << c.name;
    EXPECT_FALSE(std::filesystem::exists(home_->path() + "/.orvex2")) << c.name;
    EXPECT_FALSE(std::filesystem::exists(util::ConfigDirPath + "/config.json")) << c.name;
    EXPECT_TRUE(tempEmpty()) << c.name;
  }
}

// The counterpart of the case one byte over: the check refuses only sizes greater than the limit,
// so 5,242,880 bytes must come through whole.
TEST_F(PackageTest, EntryOfExactly5MiBIsUnpacked) {
  serve({{"metaOrigin/big.json", std::string(kMetadataEntryMaxSize, 'a')}});
  ASSERT_TRUE(DoDownload().has_value());
  EXPECT_EQ(std::filesystem::file_size(PackageFolderPath() + "/big.json"), static_cast<uintmax_t>(kMetadataEntryMaxSize));
}

// Every case stops before the archive is saved, so the installed package is never moved and the
// temporary folder stays empty.
TEST_F(PackageTest, IntegrityIsCheckedBeforeUnpacking) {
  struct {
    const char* name;
    int companionStatus;
    std::string companion;
    std::string printed;
  } cases[] = {
      {"digest differs", 200, std::string(64, '0'),
       "[CLI_ERROR]" + common::GetMessage("OFFLINE_META_PACKAGE_CHECK_INTEGRITY_VALUE_ERROR")},
      {"digest with a line end", 200, "", "[CLI_ERROR]" + common::GetMessage("OFFLINE_META_PACKAGE_CHECK_INTEGRITY_VALUE_ERROR")},
      {"no companion", 404, "missing",
       "[OPENAPI_ERROR]Offline metadata package failed integrity check. Cause: API response body: missing"},
  };
  for (const auto& c : cases) {
    testing::RouteFake fake;
    std::string zip = *home_ / "pkg.zip";
    ASSERT_TRUE(WriteArchive(zip, ArchiveReader::Format::Zip, {{"metaOrigin/a", "a"}}).has_value());
    std::string bytes = ReadFile(zip);
    fake.Add(kPackage, 200, bytes);
    // An empty companion in the table stands for the real digest plus a line end. It is built here
    // because the digest depends on the bytes of the zip just written.
    fake.Add(kPackage + ".sha256", c.companionStatus, c.companion.empty() ? *CalShaValue(bytes) + "\n" : c.companion);
    auto r = DoDownload();
    ASSERT_FALSE(r.has_value()) << c.name;
    EXPECT_EQ(r.error().GetErrorMessage(), c.printed) << c.name;
    EXPECT_TRUE(oldPackageIntact()) << c.name;
    EXPECT_TRUE(tempEmpty()) << c.name;
  }
  // Here the package request itself fails, so no digest is asked for. The tag of the response
  // error is kept, while the wording is that of a failed download.
  testing::RouteFake none;
  none.Add(kPackage, 404, "no such key");
  auto r = DoDownload();
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().GetErrorMessage(),
            "[OPENAPI_ERROR]Failed to download offline metadata package. Cause: API response body: no such key");
}

TEST_F(PackageTest, FullDiskWhileUnpacking) {
  serve({{"metaOrigin/a.json", "{}"}});
  util::SetWriteSyscallForTest(&diskFullForUnpackedFiles);
  auto r = DoDownload();
  ASSERT_FALSE(r.has_value());
  // DoDownload tags every unpacking failure this way; a failure to save the package would carry
  // the Use tag instead, so this also tells which step failed.
  EXPECT_EQ(r.error().errTag, common::ErrTag::Cli);
  EXPECT_NE(r.error().errMessage.find("a.json"), std::string::npos) << "the unpacked file's write: " << r.error().errMessage;
  EXPECT_NE(r.error().errMessage.find(common::GetMessage("DIR_NO_SPACE_ERROR")), std::string::npos)
      << r.error().errMessage;
  EXPECT_TRUE(oldPackageIntact());
  EXPECT_TRUE(tempEmpty());
}

// The served archive is refused on purpose. A good one would replace everything and hide whether
// the backup had been restored.
TEST_F(PackageTest, InterruptedDownloadIsRecovered) {
  // A crash left the backup and a partial package.
  std::filesystem::rename(PackageFolderPath(), PackageBackupPath());
  std::filesystem::create_directories(PackageFolderPath());
  WriteFile(PackageFolderPath() + "/partial", "x");
  testing::RouteFake fake;
  std::string zip = *home_ / "pkg.zip";
  ASSERT_TRUE(WriteArchive(zip, ArchiveReader::Format::Zip, {{"../x", "x"}}).has_value());
  std::string bytes = ReadFile(zip);
  fake.Add(kPackage, 200, bytes);
  fake.Add(kPackage + ".sha256", 200, *CalShaValue(bytes));
  ASSERT_FALSE(DoDownload().has_value());
  // Holds only if the backup was put back first, then moved aside for the new package and returned
  // after the refusal.
  EXPECT_TRUE(oldPackageIntact());
  EXPECT_FALSE(std::filesystem::exists(PackageFolderPath() + "/partial"));
}

// Calls the unpacker directly, without download, backup or rollback, so the folder is removed
// first to make sure that what is read comes from the archive.
TEST_F(PackageTest, TarGzPackagesFollowTheSameRules) {
  std::string tgz = *home_ / "pkg.tar.gz";
  ASSERT_TRUE(WriteArchive(tgz, ArchiveReader::Format::TarGz, {{"metaOrigin/"}, {"metaOrigin/a", "aa"}}).has_value());
  std::filesystem::remove_all(PackageFolderPath());
  ASSERT_TRUE(unZipMetadataPkg("tar.gz", tgz).has_value());
  EXPECT_EQ(ReadFile(PackageFolderPath() + "/a"), "aa");

  ASSERT_TRUE(WriteArchive(tgz, ArchiveReader::Format::TarGz, {{"../y", "y"}}).has_value());
  auto r = unZipMetadataPkg("tar.gz", tgz);
  ASSERT_FALSE(r.has_value());
  // No "Failed to download" wording here, since only DoDownload adds it.
  EXPECT_EQ(r.error().GetErrorMessage(), "[CLI_ERROR]Invalid decompression file path.");

  // The kind argument alone selects the unpacker; the file's content is not consulted, and the
  // resulting error prints without a tag.
  auto kind = unZipMetadataPkg("rar", tgz);
  ASSERT_FALSE(kind.has_value());
  EXPECT_EQ(kind.error().GetErrorMessage(), common::GetMessage("OFFLINE_META_PACKAGE_EXTENSION_ERROR"));
  auto unreadable = unZipMetadataPkg("zip", *home_ / "none.zip");
  ASSERT_FALSE(unreadable.has_value());
  EXPECT_TRUE(unreadable.error().errMessage.starts_with("Failed to read file " + (*home_ / "none.zip")));
}

// Reads the same file at a normal size and then above the limit, and last a file that does not
// exist.
TEST_F(PackageTest, OriginFilesOfThePackage) {
  std::string file = PackageFolderPath() + "/services_origin_cn.json";
  auto read = GetOriginOfflineFile(file, false);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, "old services");

  // This is 5,242,881 bytes, one above the limit. The size comes from stat, so the file is refused
  // before its content is read.
  WriteFile(file, std::string(5 * 1024 * 1024 + 1, ' '));
  auto big = GetOriginOfflineFile(file, false);
  ASSERT_FALSE(big.has_value());
  EXPECT_EQ(big.error().GetErrorMessage(), "[USE_ERROR]Failed to read offline metadata file " + file +
                                               ". Cause: File size exceeds 5 MB.");

  // Files present but this one missing: a damaged package, no download.
  auto missing = GetOriginOfflineFile(PackageFolderPath() + "/nothing.json", false);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().errTag, common::ErrTag::Use);
  EXPECT_TRUE(missing.error().errMessage.ends_with(
      common::GetMessageWithOneParam("OFFLINE_META_ORIGIN_FILE_DESTROYED_ERROR", "orvex")));
  // Covers all three reads: neither the oversized nor the missing file may start a download while
  // the package folder holds files.
  EXPECT_TRUE(http_.urls().empty());
}

// Two rounds, each starting without a package folder. In the first the downloaded package holds
// the wanted file, in the second it does not.
TEST_F(PackageTest, EmptyPackageFolderDownloadsOnce) {
  std::filesystem::remove_all(PackageFolderPath());
  serve({{"metaOrigin/services_origin_cn.json", "fetched"}});
  auto read = GetOriginOfflineFile(PackageFolderPath() + "/services_origin_cn.json", false);
  ASSERT_TRUE(read.has_value()) << read.error().GetErrorMessage();
  EXPECT_EQ(*read, "fetched");
  EXPECT_NE(console().find(common::GetMessage("OFFLINE_META_ORIGIN_FILE_NOT_EXIST_TIPS")), std::string::npos);

  std::filesystem::remove_all(PackageFolderPath());
  // Drops the requests of the first round, so the count at the end belongs to the second alone.
  http_.ClearLog();
  auto still = GetOriginOfflineFile(PackageFolderPath() + "/template/x/apis_origin_cn.json", false);
  ASSERT_FALSE(still.has_value());
  EXPECT_TRUE(still.error().errMessage.ends_with(
      common::GetMessageWithOneParam("OFFLINE_META_ORIGIN_FILE_DESTROYED_ERROR", "orvex")));
  // One request shows that the retry after the download reports the missing file instead of
  // downloading again.
  EXPECT_EQ(std::count(http_.urls().begin(), http_.urls().end(), kPackage), 1);
}

}  // namespace
}  // namespace orvex::resource
