/*
 * Checks the body readers by draining them in small chunks and comparing the exact bytes that come
 * out. Every drain goes through one helper that calls Read until it yields nothing, so the cases
 * differ only in limit, chunk size and starting position. CountingStream stands for a source with
 * no known length and no way to move. The cases on rewinding and on callback bodies depend on
 * order, since each step starts from the state the previous one left.
 */
#include "vltclient/body_reader.h"

#include <gtest/gtest.h>

#include "common/test_support.h"

namespace orvex::vltclient {
namespace {

// A stream that is neither in memory nor a file, counting its reads.
class CountingStream : public BodyReader {
 public:
  explicit CountingStream(std::string data) : data_(std::move(data)) {}
  Result<size_t> Read(char* buf, size_t n) override {
    ++reads;
    // pos_ never passes the size, so the unsigned subtraction cannot wrap; at the end k is 0,
    // which drain takes as the end.
    size_t k = std::min(n, data_.size() - pos_);
    std::copy_n(data_.data() + pos_, k, buf);
    pos_ += k;
    return k;
  }
  int reads = 0;

 private:
  std::string data_;
  size_t pos_ = 0;
};

std::string drain(BodyReader& r, size_t chunk) {
  std::string out;
  std::vector<char> buf(chunk);
  // The cap of 100 reads ends the loop even if a reader never reports its end. An error also stops
  // it and looks the same as the end.
  for (int i = 0; i < 100; ++i) {
    auto n = r.Read(buf.data(), buf.size());
    if (!n || *n == 0) break;
    out.append(buf.data(), *n);
  }
  return out;
}

// A limit of 5 cuts ten digits to "01234", -1 means no limit, and limit 4 with chunk 3 needs a
// short second read.
TEST(ReaderWrapper, Bounds) {
  struct Case {
    std::string data;
    int64_t limit;
    size_t chunk;
    std::string want;
  } cases[] = {{"abc", 5, 8, "abc"}, {"0123456789", 5, 8, "01234"}, {"0123456789", -1, 4, "0123456789"},
               {"0123456789", 4, 3, "0123"}};
  for (const auto& c : cases) {
    ReaderWrapper r(std::make_shared<StringReader>(c.data), c.limit);
    EXPECT_EQ(drain(r, c.chunk), c.want) << c.data << "/" << c.limit;
  }
  auto stream = std::make_shared<CountingStream>("xyz");
  ReaderWrapper none(stream, 0);
  EXPECT_EQ(drain(none, 8), "");
  // A limit of 0 must not touch the source at all.
  EXPECT_EQ(stream->reads, 0);
}

TEST(ReaderWrapper, RewindStartsOver) {
  ReaderWrapper r(std::make_shared<StringReader>("hello world"), 5);
  EXPECT_EQ(drain(r, 3), "hello");
  ASSERT_TRUE(r.Rewind().has_value());
  EXPECT_EQ(drain(r, 3), "hello");
  // Streams that cannot move stay where they are and report success.
  // The read that meets the limit drops what lies beyond it.
  ReaderWrapper odd(std::make_shared<CountingStream>("abcdefghij"), 3);
  EXPECT_EQ(drain(odd, 2), "abc");
  ASSERT_TRUE(odd.Rewind().has_value());
  // Starting at "g", offset 6, shows that the first drain consumed six source bytes to deliver
  // three.
  EXPECT_EQ(drain(odd, 2), "ghi");
}

TEST(FileReaderWrapper, ReopensForARetry) {
  testing_support::TempDir dir;
  testing_support::WriteFile(dir / "f", "0123456789");
  // Offset 3 and length 4 select "3456".
  auto r = FileReaderWrapper::Open(dir / "f", 3, 4);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ((*r)->Length().value(), 4);
  EXPECT_EQ(drain(**r, 16), "3456");
  ASSERT_TRUE((*r)->Rewind().has_value());
  EXPECT_EQ(drain(**r, 2), "3456");
  std::filesystem::remove(dir / "f");
  // Rewind opens the path again, so it fails once the file is gone.
  auto again = (*r)->Rewind();
  ASSERT_FALSE(again.has_value());
  EXPECT_NE(again.error().Message().find("No such file"), std::string::npos);
}

TEST(Readers, Lengths) {
  StringReader s("abc");
  EXPECT_EQ(s.Length().value(), 3);
  drain(s, 8);
  // For a string the length is what remains unread.
  EXPECT_EQ(s.Length().value(), 0);
  CountingStream unknown("x");
  EXPECT_EQ(unknown.Length().error().Message(), "can't get reader content length,unkown reader type");
  testing_support::TempDir dir;
  testing_support::WriteFile(dir / "f", "12345");
  auto f = FileReader::Open(dir / "f");
  (*f)->Seek(2, SeekFrom::Start);
  EXPECT_EQ((*f)->Length().value(), 5);  // the whole file, whatever the position
}

TEST(CallbackBody, WithoutDataFails) {
  CallbackBody body;
  char buf[4];
  EXPECT_EQ(body.ReadCallbackBody(buf, 4).error().Message(), "have no callback data");
  EXPECT_EQ(body.CloseCallbackBody().error().Message(), "have no callback data");
  // The body takes ownership of the reader; before this call both reading and closing fail.
  body.setCallbackReadCloser(std::make_unique<StringReader>("ok"));
  EXPECT_EQ(body.ReadCallbackBody(buf, 4).value(), 2u);
}

}  // namespace
}  // namespace orvex::vltclient
