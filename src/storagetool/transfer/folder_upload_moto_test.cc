// Folder uploads against the loopback S3 server: the tree arrives whole,
// links count by their targets, and a link loop is refused, not walked.
#include <map>

#include "storagetool/transfer/folder_upload.h"
#include "storagetool/transfer/transfer_test_support.h"

namespace orvex::storagetool::transfer {
namespace {

using testing::kMiB;
namespace fs = std::filesystem;

class FolderUploadOnServer : public testing::TransferOnServer {
 protected:
  std::string keys() {
    return oracle("print(sorted(o['Key'] + ':' + str(o['Size']) for o in s3.list_objects(Bucket=b).get('Contents', [])))");
  }
  std::map<std::string, std::string> outcomes;
  std::mutex reportMu;
  FolderUploadOptions reporting() {
    FolderUploadOptions options;
    options.jobs = 3;
    options.report = [this](const std::string& path, const std::string&, const Result<>& outcome) {
      std::lock_guard lock(reportMu);
      outcomes[fs::path(path).filename()] = outcome ? "ok" : outcome.error().message;
    };
    return options;
  }
};

TEST_F(FolderUploadOnServer, TreeArrivesWithLinksJudgedByTheirTargets) {
  fs::create_directories(dir / "root" / "sub");
  fs::create_directories(dir / "root" / "empty");
  std::string a = makeFile("root/a.txt", 100, 1);
  std::string big = makeFile("root/sub/b.bin", 6 * kMiB, 2);
  makeFile("root/c\\d.txt", 7, 3);
  fs::create_symlink(a, dir / "root" / "link-to-a");
  fs::create_symlink(dir / "root", dir / "root" / "sub" / "loop");
  Engine engine(*client, settings);
  FolderUploadOptions options = reporting();
  ASSERT_TRUE(uploadDir(engine, bucket, "backup", (dir / "root").string(), options));
  EXPECT_EQ(keys(),
            "['backup/root/:0', 'backup/root/a.txt:100', 'backup/root/c\\\\d.txt:7', 'backup/root/empty/:0', "
            "'backup/root/link-to-a:100', 'backup/root/sub/:0', 'backup/root/sub/b.bin:" +
                std::to_string(6 * kMiB) + "', 'backup/root/sub/loop/:0']\n");
  EXPECT_EQ(objectMd5("backup/root/sub/b.bin"), fileMd5(big) + " " + std::to_string(6 * kMiB) + "\n");
  EXPECT_EQ(objectMd5("backup/root/link-to-a"), fileMd5(a) + " 100\n");
}

TEST_F(FolderUploadOnServer, FollowedLinkLoopIsRefusedAndFlatDropsTheRoot) {
  fs::create_directories(dir / "root" / "sub");
  makeFile("root/sub/x", 10, 1);
  fs::create_symlink(dir / "root", dir / "root" / "sub" / "loop");
  Engine engine(*client, settings);
  FolderUploadOptions options = reporting();
  options.link = true;
  options.flat = true;
  auto done = uploadDir(engine, bucket, "", (dir / "root").string(), options);
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().message, "UncompeletedError");
  EXPECT_EQ(outcomes["loop"].rfind("the symbolic-link folder [" + (dir / "root" / "sub" / "loop").string(), 0), 0u)
      << outcomes["loop"];
  EXPECT_EQ(keys(), "['sub/:0', 'sub/x:10']\n");
}

}  // namespace
}  // namespace orvex::storagetool::transfer
