// Archiving after uploads against the loopback S3 server: a file moves to
// the archive only when it is still what was uploaded, and never onto
// itself or onto another archived file.
#include <utime.h>

#include "storagetool/transfer/archive.h"
#include "storagetool/transfer/source_check.h"
#include "storagetool/transfer/transfer_test_support.h"
#include "storagetool/transfer/uploads.h"

namespace orvex::storagetool::transfer {
namespace {

namespace fs = std::filesystem;

class ArchiveOnServer : public testing::TransferOnServer {
 protected:
  // Uploads `path` as `key` and archives it to `archive`.
  Result<> uploadAndArchive(Engine& engine, const std::string& path, const std::string& key, const std::string& archive,
                            std::function<void()> between = nullptr) {
    auto file = statLocalFile(path);
    if (!file) return Fail(file.error());
    auto up = uploadSmallFile(engine, bucket, key, *file, {}, nullptr, nullptr);
    if (!up) return Fail(up.error());
    if (between) between();
    return archiveFileCommit(engine, bucket, key, archive, *file, false);
  }
  std::vector<std::string> warnings;
};

TEST_F(ArchiveOnServer, FilesMoveOnlyWhenUnchangedAndNeverOntoAFile) {
  Engine engine(*client, counters, settings);
  engine.setWarningSink([this](const std::string& w, const std::string&) { warnings.push_back(w); });
  fs::create_directories(dir / "src" / "sub");
  std::string a = makeFile("src/sub/a", 100, 1);
  std::string md5 = fileMd5(a);
  std::string archived = (dir / "arc" / "sub" / "a").string();
  ASSERT_TRUE(uploadAndArchive(engine, a, "a", archived));
  EXPECT_FALSE(fs::exists(a));
  EXPECT_EQ(fileMd5(archived), md5);

  // Touched between its upload and its archiving: stays, object removed.
  std::string b = makeFile("src/b", 100, 2);
  auto touched = uploadAndArchive(engine, b, "b", (dir / "arc" / "b").string(), [&] {
    struct utimbuf later{time(nullptr) + 30, time(nullptr) + 30};
    ::utime(b.c_str(), &later);
  });
  ASSERT_FALSE(touched);
  EXPECT_EQ(touched.error().message, "Try to archive file but source file [" + b + "] changed");
  EXPECT_TRUE(fs::exists(b));
  EXPECT_FALSE(fs::exists(dir / "arc" / "b"));
  EXPECT_NE(objectMd5("b").find("NoSuchKey"), std::string::npos);

  // The archive path is the source itself, or already holds a file: both
  // files stay whole, with a warning.
  std::string c = makeFile("src/c", 100, 3);
  std::string cMd5 = fileMd5(c);
  ASSERT_TRUE(uploadAndArchive(engine, c, "c", (dir / "src" / "." / "c").string()));
  EXPECT_EQ(fileMd5(c), cMd5);
  std::string d = makeFile("src/sub/a", 50, 4);  // a second file of the first one's name
  ASSERT_TRUE(uploadAndArchive(engine, d, "d", archived));
  EXPECT_TRUE(fs::exists(d));
  EXPECT_EQ(fileMd5(archived), md5);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0], "Archive file " + c + " --> " + (dir / "src" / "." / "c").string() +
                             " failed due to the archive path is the source itself");
  EXPECT_EQ(warnings[1], "Archive file " + d + " --> " + archived + " failed due to the archive path already exists");

  // Clean-up removes emptied folders only.
  fs::remove(d);
  EXPECT_EQ(cleanUpArchivedFolders(engine.sink(), {(dir / "src").string()}), 1);  // sub; src still holds b and c
  EXPECT_TRUE(fs::exists(dir / "src"));
  EXPECT_FALSE(fs::exists(dir / "src" / "sub"));
}

}  // namespace
}  // namespace orvex::storagetool::transfer
