#include "storagetool/transfer/part_file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/test_support.h"

namespace orvex::storagetool::transfer {
namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Ranges written at once from their own threads, in pieces smaller than a
// buffer, of a buffer and of many, land each at its place.
TEST(PartFileWriter, RangesWrittenAtOnceLandAtTheirPlaces) {
  testing_support::TempDir dir;
  const std::string path = (std::filesystem::path(dir.path()) / "t.vlt.temp").string();
  constexpr size_t kBuffer = 4096;
  struct Range {
    size_t piece;  // the size of each piece handed over
    size_t length;
  } ranges[] = {{1, 5000}, {100, 70001}, {kBuffer, kBuffer * 9}, {kBuffer * 5 + 3, 200000}, {7, 3}, {9000, 0}};
  std::string want;
  std::vector<size_t> starts;
  for (size_t i = 0; i < std::size(ranges); ++i) {
    starts.push_back(want.size());
    for (size_t k = 0; k < ranges[i].length; ++k) want.push_back(char('a' + (i * 5 + k % 23) % 26));
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t(want.size())), 0);
  auto writer = PartFileWriter::Start(fd, path);
  ASSERT_TRUE(writer);
  std::vector<std::thread> parts;
  std::vector<bool> ok(std::size(ranges), false);
  for (size_t i = 0; i < std::size(ranges); ++i) {
    parts.emplace_back([&, i] {
      auto stream = (*writer)->open(int64_t(starts[i]), kBuffer);
      std::string_view bytes(want.data() + starts[i], ranges[i].length);
      bool fine = true;
      for (size_t at = 0; at < bytes.size() && fine; at += ranges[i].piece)
        fine = bool(stream->take(bytes.substr(at, ranges[i].piece)));
      ok[i] = fine && bool(stream->finish());
    });
  }
  for (auto& t : parts) t.join();
  writer->reset();
  ::close(fd);
  for (size_t i = 0; i < std::size(ranges); ++i) EXPECT_TRUE(ok[i]) << "range " << i;
  EXPECT_TRUE(slurp(path) == want);
}

// A write that fails is the stream's error, from the piece that meets it or
// from finish, and nothing after it is written.
TEST(PartFileWriter, AFailedWriteIsTheStreamsError) {
  testing_support::TempDir dir;
  const std::string path = (std::filesystem::path(dir.path()) / "t.vlt.temp").string();
  std::ofstream(path) << "";
  int fd = ::open(path.c_str(), O_RDONLY);  // writes fail with EBADF
  ASSERT_GE(fd, 0);
  auto writer = PartFileWriter::Start(fd, path);
  ASSERT_TRUE(writer);
  {
    auto stream = (*writer)->open(0, 16);
    std::string failure;
    for (int i = 0; i < 8 && failure.empty(); ++i) {
      if (auto took = stream->take(std::string(16, 'x')); !took) failure = took.error().message;
    }
    auto finished = stream->finish();
    ASSERT_FALSE(finished);
    EXPECT_NE(finished.error().message.find(path), std::string::npos) << finished.error().message;
    if (!failure.empty()) {
      EXPECT_EQ(failure, finished.error().message);
    }
  }
  {
    // Only gathered bytes, handed over by finish.
    auto stream = (*writer)->open(0, 16);
    ASSERT_TRUE(stream->take("abc"));
    EXPECT_FALSE(stream->finish());
  }
  writer->reset();
  ::close(fd);
  EXPECT_EQ(slurp(path), "");
}

}  // namespace
}  // namespace orvex::storagetool::transfer
