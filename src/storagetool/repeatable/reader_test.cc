#include "storagetool/repeatable/reader.h"

#include <stdexcept>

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
  ASSERT_TRUE(fd->Seek(5, vltclient::SeekFrom::Start));
  Reader r(fd, 4, 5, false);  // a 16-byte buffer in fact
  EXPECT_EQ(ReadN(r, 3), "567");
  EXPECT_EQ(ReadN(r, 3), "89a");
  ASSERT_TRUE(r.Rewind());
  EXPECT_EQ(ReadN(r, 4), "5678");
  Reader fromStart(fd, 16, -3, false);
  ASSERT_TRUE(fromStart.Rewind());
  EXPECT_EQ(ReadN(fromStart, 2), "01") << "a negative mark is 0";
}

class Throwing : public vltclient::BodyReader {
 public:
  vltclient::Result<size_t> Read(char*, size_t) override { throw std::runtime_error("disk vanished"); }
};

TEST(RepeatableReaderTest, FaultTolerantReadsTurnExceptionsIntoErrors) {
  Reader r(std::make_shared<Throwing>(), 64, 0, true);
  char buf[8];
  auto got = r.Read(buf, sizeof buf);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().Message(), "disk vanished");
}

}  // namespace
}  // namespace orvex::storagetool::repeatable
