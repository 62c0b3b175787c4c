// The upload body of a file region: what a retry of the request reads again,
// and a file cut short under it.
#include "storagetool/transfer/part_body.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "storagetool/progress/context.h"

namespace orvex::storagetool::transfer {
namespace {

namespace fs = std::filesystem;

// Each test works on its own directory, named by process id and test name, so runs side by side do
// not share a file. Every byte of the file is the digit of its own offset, so an expected range
// can be read straight off its bounds.
class PartBodyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("part-body-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "f").string();
    std::ofstream(path, std::ios::binary) << "0123456789";
  }
  void TearDown() override { fs::remove_all(dir); }

  static vltclient::Result<std::string> drain(vltclient::BodyReader& r) {
    std::string out;
    // Smaller than the ten-byte body on purpose: draining that takes at least four reads, and a
    // read of 0 bytes is the end.
    char buf[3];
    for (;;) {
      auto n = r.Read(buf, sizeof buf);
      if (!n) return vltclient::Fail(n.error());
      if (*n == 0) return out;
      out.append(buf, *n);
    }
  }

  fs::path dir;
  std::string path;
  TransferSettings settings;
  progress::Context counters;
};

TEST_F(PartBodyTest, AWholeFileBodyStartsOverAndTakesBackWhatItCounted) {
  auto body = openPartBody(settings, counters, path, 0, 10, true, nullptr, nullptr, Resend::FromTheStart);
  ASSERT_TRUE(body);
  ASSERT_TRUE(body->body->Rewindable());
  char buf[4];
  // Four bytes go before the rewind, so a body that merely carried on would drain as "456789"
  // below.
  ASSERT_EQ(*body->body->Read(buf, 4), 4u);
  EXPECT_EQ(counters.FinishedStream, 4);
  ASSERT_TRUE(body->body->Rewind());
  EXPECT_EQ(counters.FinishedStream, 0);
  EXPECT_EQ(drain(*body->body).value(), "0123456789");
  // The digest of the ten digits taken once; the four bytes hashed before the rewind must not
  // remain in it.
  EXPECT_EQ(body->counted->HexMd5(), "781e5e245d69b566979b86e28d23f2c7");
  // 10 and not 14, since the rewind gave the first four back.
  EXPECT_EQ(counters.FinishedStream, 10);

  // A part is sent once: the request pipeline cannot restart it.
  auto part = openPartBody(settings, counters, path, 4, 3, false, nullptr, nullptr);
  ASSERT_TRUE(part);
  EXPECT_FALSE(part->body->Rewindable());
  EXPECT_EQ(drain(*part->body).value(), "456");
  EXPECT_FALSE(part->cutShort());
}

TEST_F(PartBodyTest, AFileCutShortFailsTheReadAtOnce) {
  for (Resend resend : {Resend::Never, Resend::FromTheStart}) {
    // The pass before left the file at 7 bytes, so it is written whole again.
    std::ofstream(path, std::ios::binary) << "0123456789";
    auto body = openPartBody(settings, counters, path, 4, 6, false, nullptr, nullptr, resend);
    ASSERT_TRUE(body);
    // The body covers offsets 4 to 9. Cut to 7 bytes after the open, the file still has 4, 5 and 6
    // of them, so the shortage can only show while reading.
    ASSERT_EQ(::truncate(path.c_str(), 7), 0);
    auto read = drain(*body->body);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().Message(), "Source file [" + path + "] changed");
    EXPECT_TRUE(body->cutShort());
  }
}

}  // namespace
}  // namespace orvex::storagetool::transfer
