/*
 * Checks the local file helpers against real files in a temporary folder and against /dev/null.
 * Bodies from an in-memory reader go through copyBodyInto, and the tests then compare file
 * content, byte counts, counters and digest. Further tests place temporary files onto a target and
 * provoke the refusals of Create and placeOntoTarget.
 */
#include "storagetool/transfer/download_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include "common/test_support.h"

namespace orvex::storagetool::transfer {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so files never carry over from one to the next.
class DownloadFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = tmp_.path();
  }
  // A file that cannot be opened reads as an empty string, so a missing file shows up as a content
  // mismatch.
  static std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  testing_support::TempDir tmp_;
  fs::path dir;
};

// The ten dots around the range make any stray byte visible: "abc" at offset 4 must give
// "....abc..." and nothing else.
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
    // Restores the dots for the next case; the unnamed stream is closed at the end of the
    // statement, so the bytes are in the file before it is reopened.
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
    // A refused piece is added neither to the result nor to the counters, so the two agree in the
    // failing case as well.
    EXPECT_EQ(counters.FinishedStream, r.read) << c.body;
  }
}

// A body handing out at most 3,000 bytes a read, as a reply arriving in pieces does.
class Trickle : public vltclient::BodyReader {
 public:
  explicit Trickle(std::string data) : inner_(std::move(data)) {}
  // The cap makes reads end at places that do not line up with the buffer: an 8192-byte buffer
  // fills as 3000, 3000 and 2192.
  vltclient::Result<size_t> Read(char* buf, size_t n) override { return inner_.Read(buf, std::min<size_t>(n, 3000)); }

 private:
  vltclient::StringReader inner_;
};

TEST_F(DownloadFiles, EveryWriterSizeWritesTheWholeBodyAtItsOffsetAndDigestsIt) {
  std::string body(70001, '\0');
  // A step of 7 runs through the whole alphabet before repeating, every 26 bytes. Pieces of 3000
  // bytes are no multiple of 26, so one that is lost or misplaced changes the content.
  for (size_t i = 0; i < body.size(); ++i) body[i] = char('a' + i * 7 % 26);
  assist::Digest whole = assist::Digest::Md5();
  whole.Update(body);
  const std::string path = (dir / "t.vlt.temp").string();
  // Covers the fallback to 4096, a writer smaller than the 8192-byte buffer, one equal to it, one
  // needing several flushes, and one larger than the body, where the buffer is cut to 70002 bytes.
  for (int64_t writer : {int64_t(0), int64_t(100), int64_t(8192), int64_t(65536), int64_t(1) << 20}) {
    // The two dots lie before offset 2 and must survive each run.
    std::ofstream(path, std::ios::trunc) << "..";
    auto file = OpenedFile::OpenWrite(path);
    ASSERT_TRUE(file);
    TransferSettings settings;
    settings.writeBufferIoSize = writer;
    Trickle reply(body);
    assist::Digest md5 = assist::Digest::Md5();
    progress::Context counters;
    CopyResult r = copyBodyInto(settings, counters, reply, *file, 2, int64_t(body.size()), &md5, nullptr, nullptr);
    ASSERT_TRUE(file->Close(false));
    EXPECT_FALSE(r.error.has_value()) << writer;
    EXPECT_EQ(r.read, int64_t(body.size())) << writer;
    EXPECT_EQ(slurp(path), ".." + body) << writer;
    EXPECT_EQ(md5.Sum(), whole.Sum()) << writer;
  }
}

// Where the bytes go in sequence: a device opened for writing, never a file.
TEST_F(DownloadFiles, OnlyADeviceOpenedForWritingIsWrittenInSequence) {
  const std::string file = (dir / "f").string();
  std::ofstream(file) << "x";
  auto device = OpenedFile::OpenWrite("/dev/null");
  ASSERT_TRUE(device);
  EXPECT_TRUE(device->device());
  vltclient::StringReader body("abc");
  progress::Context counters;
  // The offset of 4 plays no part here, since a device is written where it stands.
  CopyResult r = copyBodyInto(TransferSettings{}, counters, body, *device, 4, 3, nullptr, nullptr, nullptr);
  EXPECT_FALSE(r.error.has_value());
  EXPECT_EQ(r.read, 3);
  auto plain = OpenedFile::OpenWrite(file);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->device());
  // Only OpenWrite looks for a device, so a file from Create keeps the default of false.
  auto made = OpenedFile::Create((dir / "g").string());
  ASSERT_TRUE(made);
  EXPECT_FALSE(made->device());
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

  // A temporary file in another folder takes the copying path, which has two files to clear away:
  // the copy beside the target and the original.
  fs::create_directories(dir / "elsewhere");
  std::string away = temporaryPathFor(target, (dir / "elsewhere").string());
  std::ofstream(away) << "newer";
  ASSERT_TRUE(placeOntoTarget(TransferSettings{}, Sink{}, away, target));
  EXPECT_EQ(slurp(target), "newer");
  EXPECT_FALSE(fs::exists(away));
  // The extension is the part after the last dot, so "x.vlt.temp" yields ".temp".
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_NE(e.path().extension(), ".temp") << e.path();

  // The named file does not exist, so the rename itself fails; the target must keep its last
  // content.
  auto missing = placeOntoTarget(TransferSettings{}, Sink{}, (dir / "none.vlt.temp").string(), target);
  EXPECT_FALSE(missing);
  EXPECT_EQ(slurp(target), "newer");
}

TEST_F(DownloadFiles, ParentThatIsAFileIsRefused) {
  std::ofstream(dir / "file") << "x";
  // The parent "file" exists but is no folder, so Create stops before it tries to make or open
  // anything.
  auto made = OpenedFile::Create((dir / "file" / "t").string());
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error().message, "Cannot create the parent folder [" + (dir / "file").string() + "] due to a same file exits");
  EXPECT_TRUE(isDeviceTarget("/dev/null"));
  EXPECT_FALSE(isDeviceTarget((dir / "file").string()));
}

}  // namespace
}  // namespace orvex::storagetool::transfer
