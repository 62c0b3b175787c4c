#include "config/base64.h"

#include <gtest/gtest.h>

namespace orvex::config {
namespace {

TEST(Base64Test, DecodesPaddingAndLineBreaksAndRefusesMalformedText) {
  struct Case {
    std::string_view in;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"", ""},
      {"Zg==", "f"},
      {"Zm8=", "fo"},
      {"Zm9v", "foo"},
      {"Zm9vYmFy", "foobar"},
      {"Zm9v\r\nYmE=", "fooba"},
      {"Zm9vYm\nFy\n", "foobar"},
      {"/+8=", std::string("\xff\xef")},
      {"Zm9", std::nullopt},         // not whole groups
      {"Zg=a", std::nullopt},        // data after padding
      {"Z===", std::nullopt},        // padding in the second place
      {"Zg==Zm9v", std::nullopt},    // padding before the last group
      {"Zm9v YmFy", std::nullopt},   // a blank is no line break
      {"Zm-v", std::nullopt},        // outside the alphabet
  };
  for (const Case& c : cases) EXPECT_EQ(base64DecodeRaw(c.in), c.want) << c.in;
  for (std::string_view bytes : {std::string_view(""), std::string_view("a"), std::string_view("abc"), std::string_view("\0\xff\x10\x80", 4)}) {
    EXPECT_EQ(base64DecodeRaw(base64Encode(bytes)), std::string(bytes)) << bytes;
  }
}

}  // namespace
}  // namespace orvex::config
