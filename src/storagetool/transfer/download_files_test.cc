#include "storagetool/transfer/download_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include "common/test_support.h"

namespace orvex::storagetool::transfer {
namespace {

namespace fs = std::filesystem;

class DownloadFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = tmp_.path();
  }
  static std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  testing_support::TempDir tmp_;
  fs::path dir;
};

TEST_F(DownloadFiles, ARangeIsWrittenAtItsOffsetAndALongerReplyIsRefused) {
  std::string path = (dir / "t.vlt.temp").string();
  std::ofstream(path) << std::string(10, '.');
  struct Case {
    std::string body;
    int64_t offset, limit;
    bool fails;
    std::string after;
  } cases[] = {
      {"abc", 4, 3, false, "....abc..."},
      {"abcd", 4, 3, true, ".........."},  // one byte more than its range
      {"ab", 0, 3, false, "ab........"},    // shorter: the caller compares the count
  };
  for (const Case& c : cases) {
    std::ofstream(path, std::ios::trunc) << std::string(10, '.');
    auto file = OpenedFile::OpenWrite(path);
    ASSERT_TRUE(file);
    vltclient::StringReader body(c.body);
    progress::Context counters;
    CopyResult r = copyBodyInto(TransferSettings{}, counters, body, *file, c.offset, c.limit, nullptr, nullptr, nullptr);
    ASSERT_TRUE(file->Close(false));
    EXPECT_EQ(r.error.has_value(), c.fails) << c.body;
    if (c.fails) EXPECT_TRUE(r.retry) << c.body;
    else EXPECT_EQ(r.read, int64_t(c.body.size())) << c.body;
    EXPECT_EQ(slurp(path), c.after) << c.body;
    EXPECT_EQ(counters.FinishedStream, r.read) << c.body;
  }
}

TEST_F(DownloadFiles, PlacingReplacesTheTargetWholeFromBesideOrFromAnotherFolder) {
  std::string target = (dir / "target").string();
  std::ofstream(target) << "old";
  std::string beside = temporaryPathFor(target, "");
  EXPECT_EQ(fs::path(beside).parent_path(), dir);
  EXPECT_TRUE(beside.ends_with(".vlt.temp"));
  std::ofstream(beside) << "new";
  ASSERT_TRUE(placeOntoTarget(TransferSettings{}, Sink{}, beside, target));
  EXPECT_EQ(slurp(target), "new");
  EXPECT_FALSE(fs::exists(beside));

  fs::create_directories(dir / "elsewhere");
  std::string away = temporaryPathFor(target, (dir / "elsewhere").string());
  std::ofstream(away) << "newer";
  ASSERT_TRUE(placeOntoTarget(TransferSettings{}, Sink{}, away, target));
  EXPECT_EQ(slurp(target), "newer");
  EXPECT_FALSE(fs::exists(away));
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_NE(e.path().extension(), ".temp") << e.path();

  auto missing = placeOntoTarget(TransferSettings{}, Sink{}, (dir / "none.vlt.temp").string(), target);
  EXPECT_FALSE(missing);
  EXPECT_EQ(slurp(target), "newer");
}

TEST_F(DownloadFiles, ParentThatIsAFileIsRefused) {
  std::ofstream(dir / "file") << "x";
  auto made = OpenedFile::Create((dir / "file" / "t").string());
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error().message, "Cannot create the parent folder [" + (dir / "file").string() + "] due to a same file exits");
  EXPECT_TRUE(isDeviceTarget("/dev/null"));
  EXPECT_FALSE(isDeviceTarget((dir / "file").string()));
}

}  // namespace
}  // namespace orvex::storagetool::transfer
