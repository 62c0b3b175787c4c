/*
 * Checks the whole-file reader and writer against real files, pipes and folders under the test's
 * configuration folder. The read tests compare content byte for byte and then the kind of each
 * refusal. The write tests look at the path again after a refusal, to see that what stood there is
 * still there.
 */
#include "config/config_files.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "config/testing_home.h"
#include "util/paths.h"

namespace orvex::config {
namespace {

class ReadWholeFileTest : public testing::HomeTest {
 protected:
  std::string Write(const std::string& text) {
    const std::string path = util::ConfigDirPath + "/f";
    HomeTest::Write(path, text);
    return path;
  }
};

TEST_F(ReadWholeFileTest, ReadsEveryByteOrNamesWhyNot) {
  for (size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{65536}, size_t{200000}}) {
    std::string text(size, 'x');
    // Breaks up the run of x with varied bytes. Index 0 gives a NUL, and so does 1757 (7 times
    // 251), so a reader that stopped at a NUL would fail the comparison.
    for (size_t i = 0; i < size; i += 7) text[i] = static_cast<char>(i % 251);
    auto got = ReadWholeFile(Write(text), 1 << 20);
    ASSERT_TRUE(got) << size;
    EXPECT_EQ(*got, text) << size;
  }
  // One byte over the cap of 10.
  auto over = ReadWholeFile(Write(std::string(11, 'x')), 10);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().kind, ReadFailure::Oversize);
  auto missing = ReadWholeFile(util::ConfigDirPath + "/none", 10);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, ReadFailure::StatMissing);
}

// Nothing but a regular file is opened: a pipe with no writer would keep the
// reader waiting for ever (this test would then never end).
TEST_F(ReadWholeFileTest, RefusesWhatIsNotARegularFileWithoutOpeningIt) {
  const std::string pipe = util::ConfigDirPath + "/pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string folder = util::ConfigDirPath + "/folder";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  // The kind is checked before the size, so the folder's own size does not turn the answer into
  // Oversize.
  for (const std::string& path : {pipe, folder, std::string("/dev/zero")}) {
    auto got = ReadWholeFile(path, 10);
    ASSERT_FALSE(got) << path;
    EXPECT_EQ(got.error().kind, ReadFailure::NotRegular) << path;
  }
}

class WriteWholeFileTest : public testing::HomeTest {
 protected:
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// A refused write leaves what stood at the path as it was.
TEST_F(WriteWholeFileTest, RefusesWhatItsReaderWouldRefuse) {
  const std::string file = util::ConfigDirPath + "/file";
  ASSERT_TRUE(WriteWholeFile(file, "old", 0600));
  auto over = WriteWholeFile(file, std::string(kMaxConfigFileSize + 1, 'x'), 0600);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().errMessage, "File size exceeds 5 MB.");
  EXPECT_EQ(Read(file), "old");
  // The limit itself is still allowed: 5242880 bytes pass, 5242881 did not.
  ASSERT_TRUE(WriteWholeFile(file, std::string(kMaxConfigFileSize, 'x'), 0600));
  EXPECT_EQ(Read(file).size(), kMaxConfigFileSize);

  const std::string pipe = util::ConfigDirPath + "/pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  auto onPipe = WriteWholeFile(pipe, "new", 0600);
  ASSERT_FALSE(onPipe);
  EXPECT_EQ(onPipe.error().errMessage, "Not a regular file.");
  struct stat st {};
  // Replacing by rename would have left a regular file here, so the path must still be a pipe.
  ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
}  // namespace orvex::config
