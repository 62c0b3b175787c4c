#include "config/config_files.h"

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
    for (size_t i = 0; i < size; i += 7) text[i] = static_cast<char>(i % 251);
    auto got = ReadWholeFile(Write(text), 1 << 20);
    ASSERT_TRUE(got) << size;
    EXPECT_EQ(*got, text) << size;
  }
  auto over = ReadWholeFile(Write(std::string(11, 'x')), 10);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().kind, ReadFailure::Oversize);
  auto missing = ReadWholeFile(util::ConfigDirPath + "/none", 10);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, ReadFailure::StatMissing);
}

}  // namespace
}  // namespace orvex::config
