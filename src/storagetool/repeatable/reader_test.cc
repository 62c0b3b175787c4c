/*
 * Checks that the buffered reader keeps the byte order, rewinds to its mark and reports exceptions
 * as errors. One test reads a real temporary file; the others use small in-memory readers that
 * throw or that record what was asked of them. ReadN makes a single read, so the expected texts
 * also show where a read comes back short.
 */
#include "storagetool/repeatable/reader.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "common/test_support.h"

namespace orvex::storagetool::repeatable {
namespace {

std::string ReadN(vltclient::BodyReader& r, size_t n) {
  std::string buf(n, '\0');
  auto got = r.Read(buf.data(), n);
  return got ? buf.substr(0, *got) : "ERR";
}

TEST(RepeatableReaderTest, RewindReturnsToTheMarkNotToTheBuffer) {
  testing_support::TempDir dir;
  testing_support::WriteFile(dir / "f", "0123456789abcdefghij");
  auto file = vltclient::FileReader::Open(dir / "f");
  ASSERT_TRUE(file);
  std::shared_ptr<vltclient::BodyReader> fd = std::move(*file);
  // The constructor does not seek, so the file has to stand at the mark before the first read.
  ASSERT_TRUE(fd->Seek(5, vltclient::SeekFrom::Start));
  Reader r(fd, 4, 5, false);  // a 16-byte buffer in fact
  EXPECT_EQ(ReadN(r, 3), "567");
  EXPECT_EQ(ReadN(r, 3), "89a");
  // Six bytes were handed out, but the refill asked the file for 16, so stepping back by what the
  // caller got would not reach the mark.
  ASSERT_TRUE(r.Rewind());
  EXPECT_EQ(ReadN(r, 4), "5678");
  Reader fromStart(fd, 16, -3, false);
  // The file is shared with `r` and stands wherever that left it; the seek brings it to 0.
  ASSERT_TRUE(fromStart.Rewind());
  EXPECT_EQ(ReadN(fromStart, 2), "01") << "a negative mark is 0";
}

class Throwing : public vltclient::BodyReader {
 public:
  vltclient::Result<size_t> Read(char*, size_t) override { throw std::runtime_error("disk vanished"); }
};

TEST(RepeatableReaderTest, FaultTolerantReadsTurnExceptionsIntoErrors) {
  // 8 goes through the 64-byte buffer; 64 and 100 go around it, 64 being the smallest size that
  // does.
  for (size_t n : {size_t(8), size_t(64), size_t(100)}) {  // through the buffer, and around it
    Reader r(std::make_shared<Throwing>(), 64, 0, true);
    std::string buf(n, '\0');
    auto got = r.Read(buf.data(), n);
    ASSERT_FALSE(got) << n;
    EXPECT_EQ(got.error().Message(), "disk vanished");
  }
}

// A file of "0123456789..." that records the size of every read asked of it.
class Recording : public vltclient::BodyReader {
 public:
  vltclient::Result<size_t> Read(char* buf, size_t n) override {
    // Noted before anything is copied, so a read that finds the end is recorded too.
    asked.push_back(n);
    const size_t k = std::min(n, data_.size() - pos_);
    data_.copy(buf, k, pos_);
    pos_ += k;
    return k;
  }
  std::vector<size_t> asked;

 private:
  std::string data_ = std::string("0123456789abcdefghijklmnopqrstuvwxyz");
  size_t pos_ = 0;
};

TEST(RepeatableReaderTest, LargeReadsBypassTheEmptyBufferAndKeepTheOrder) {
  auto file = std::make_shared<Recording>();
  Reader r(file, 16, 0, false);
  EXPECT_EQ(ReadN(r, 3), "012");                 // fills the buffer
  EXPECT_EQ(ReadN(r, 20), "3456789abcdef");      // what the buffer still holds comes first
  EXPECT_EQ(ReadN(r, 16), "ghijklmnopqrstuv");   // straight from the file
  EXPECT_EQ(ReadN(r, 2), "wx");                  // through the buffer again
  EXPECT_EQ(ReadN(r, 40), "yz");
  EXPECT_EQ(ReadN(r, 40), "");
  // Six reads reached the file only four times. The second and fifth were served by the buffer,
  // and the final 40 is the read that found the end.
  EXPECT_EQ(file->asked, (std::vector<size_t>{16, 16, 16, 40}));
}

}  // namespace
}  // namespace orvex::storagetool::repeatable
