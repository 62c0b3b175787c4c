#include "storagetool/transfer/upload_snapshot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "common/test_support.h"
#include "storagetool/transfer/test_sink.h"

namespace orvex::storagetool::transfer {
namespace {

class UploadSnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = tmp_ / "snapshot";  // made by the tests that want it
  }
  testing_support::TempDir tmp_;
  std::filesystem::path dir_;
  testing::CapturedOutput output_;
  const Sink sink_ = output_.sink();
};

TEST_F(UploadSnapshotTest, WithoutARecordFileOnlyAReadOnlyLoadOpens) {
  auto refused = UploadSnapshot::Open(Sink{}, dir_.string(), false);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().errMessage,
            "no record file for the snapshot " + (dir_ / ".vltutil_upload_snapshot").string());
  EXPECT_TRUE(UploadSnapshot::Open(Sink{}, dir_.string(), true).has_value());
}

TEST_F(UploadSnapshotTest, RecordsSurviveAReloadAndPathsKeepCommas) {
  auto first = UploadSnapshot::Open(sink_, dir_.string(), false);
  ASSERT_TRUE(first.has_value());
  struct stat st {};
  ASSERT_EQ(::stat(dir_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0750u);
  (*first)->record("/d/a,b.txt", 100);
  (*first)->record("/d/c.txt", 100);
  (*first)->record("/d/c.txt", 200);  // a newer upload of the same path
  (*first)->close();
  auto again = UploadSnapshot::Open(sink_, dir_.string(), true);
  ASSERT_TRUE(again.has_value());
  struct Case {
    const char* path;
    int64_t second;
    bool changed;
  };
  for (const Case& c : {Case{"/d/a,b.txt", 100, false}, Case{"/d/a,b.txt", 101, true}, Case{"/d/c.txt", 200, false},
                        Case{"/d/other", 1, true}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ((*again)->changed(c.path, c.second), c.changed);
  }
}

TEST_F(UploadSnapshotTest, PathsKeepEveryByteThroughAReload) {
  using namespace std::string_literals;
  const std::string paths[] = {" /lead", "/trail ", "/d/nul\0x"s, "/d/cr\rlf\n", "/d/back\\n", "/d/bad\xff\xfe",
                               "/d/tab\tx", "/d/a,1,2"};
  auto first = UploadSnapshot::Open(sink_, dir_.string(), false);
  ASSERT_TRUE(first.has_value());
  for (const std::string& p : paths) (*first)->record(p, 100);
  (*first)->close();
  auto again = UploadSnapshot::Open(sink_, dir_.string(), true);
  ASSERT_TRUE(again.has_value());
  for (const std::string& p : paths) {
    EXPECT_FALSE((*again)->changed(p, 100)) << p;
    EXPECT_TRUE((*again)->changed(p, 101)) << p;
  }
  EXPECT_TRUE((*again)->changed("/lead", 1));  // the blank is the path's
  EXPECT_TRUE((*again)->changed("/trail", 1));
  EXPECT_TRUE((*again)->changed("/d/nul", 1));
}

TEST_F(UploadSnapshotTest, EditedLinesAreSkippedNotTakenForOtherPaths) {
  std::filesystem::create_directories(dir_);
  const struct {
    std::string line;
    std::string path;  // the entry the line may give; empty: none
  } cases[] = {
      {"/ok,100", "/ok"},
      {"/crlf,100\r", "/crlf"},
      {"/no-second", ""},
      {"/empty-second,", ""},
      {",100", ""},
      {"/negative,-5", ""},
      {"/huge,99999999999999999999", ""},
      {"/word,soon", ""},
      {"/blank-second, 100", ""},
      {"/truncated,1", "/truncated"},
  };
  std::ofstream out(dir_ / ".vltutil_upload_snapshot");
  for (const auto& c : cases) out << c.line << "\n";
  out.close();
  auto snapshot = UploadSnapshot::Open(sink_, dir_.string(), true);
  ASSERT_TRUE(snapshot.has_value());
  for (const auto& c : cases) {
    if (c.path.empty()) continue;
    EXPECT_FALSE((*snapshot)->changed(c.path, 1)) << c.line;
  }
  // Lines refused leave their paths to be uploaded.
  for (const char* p : {"/no-second", "/empty-second", "/negative", "/huge", "/word", "/blank-second", ""})
    EXPECT_TRUE((*snapshot)->changed(p, 0)) << p;
}

TEST_F(UploadSnapshotTest, ReadOnlyMakesNothingAndAFileIsRefused) {
  ASSERT_TRUE(UploadSnapshot::Open(sink_, dir_.string(), true).has_value());
  EXPECT_FALSE(std::filesystem::exists(dir_));
  std::ofstream(dir_.string()) << "x";
  auto refused = UploadSnapshot::Open(sink_, dir_.string(), false);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().errMessage, dir_.string() + " is not a directory, snapshot path must be a directory");
}

}  // namespace
}  // namespace orvex::storagetool::transfer
