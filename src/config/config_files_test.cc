#include "config/config_files.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace orvex::config {
namespace {

class ReadWholeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("orvex-read-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& text) {
    const std::string path = (dir_ / "f").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
  }
  std::filesystem::path dir_;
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
  auto missing = ReadWholeFile((dir_ / "none").string(), 10);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, ReadFailure::StatMissing);
}

}  // namespace
}  // namespace orvex::config
