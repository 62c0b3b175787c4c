#include "util/base64.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace orvex::util {
namespace {

using namespace std::string_literals;

constexpr Base64Options kUrlRaw{.urlSafe = true, .padding = false};

// RFC 4648 section 10, in both forms.
TEST(Base64Test, Rfc4648Vectors) {
  const struct {
    const char* bytes;
    const char* padded;
    const char* raw;
  } cases[] = {
      {"", "", ""},           {"f", "Zg==", "Zg"},         {"fo", "Zm8=", "Zm8"},
      {"foo", "Zm9v", "Zm9v"}, {"foob", "Zm9vYg==", "Zm9vYg"}, {"fooba", "Zm9vYmE=", "Zm9vYmE"},
      {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64Encode(c.bytes), c.padded) << c.bytes;
    EXPECT_EQ(Base64Encode(c.bytes, kUrlRaw), c.raw) << c.bytes;
    EXPECT_EQ(Base64Decode(c.padded).value_or("?"), c.bytes) << c.padded;
    EXPECT_EQ(Base64Decode(c.raw, kUrlRaw).value_or("?"), c.bytes) << c.raw;
  }
}

TEST(Base64Test, AlphabetsAndRoundTrips) {
  const std::string high = "\xfb\xff\xbf"s;  // every sextet 62 or 63
  EXPECT_EQ(Base64Encode(high), "+/+/");
  EXPECT_EQ(Base64Encode(high, {.urlSafe = true}), "-_-_");
  EXPECT_FALSE(Base64Decode("-_-_"));
  EXPECT_FALSE(Base64Decode("+/+/", kUrlRaw));
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  for (size_t n = 0; n <= all.size(); n += 37) {
    const std::string bytes = all.substr(0, n) + "\0\xff"s.substr(0, n % 3);
    for (const Base64Options o : {Base64Options{}, kUrlRaw, Base64Options{.urlSafe = true}}) {
      EXPECT_EQ(Base64Decode(Base64Encode(bytes, o), o).value_or("?"), bytes) << n << (o.urlSafe ? " url" : "");
    }
  }
}

TEST(Base64Test, InvalidTextsNameTheirOffset) {
  const struct {
    const char* text;
    Base64Options options;
    size_t offset;
  } cases[] = {
      {"Zm9", {}, 3},        // not whole groups
      {"Zm9vY", {}, 5},
      {"Z===", {}, 4},       // three "="
      {"====", {}, 4},
      {"Zg==Zg==", {}, 4},   // a digit after "="
      {"Zm=v", {}, 3},
      {"Zm9v\n", {}, 4},     // a line break unless skipped
      {"Zm 9v", {}, 2},
      {"Zm-v", {}, 2},       // URL-safe digit in the standard alphabet
      {"Zg==", kUrlRaw, 2},  // no "=" without padding
      {"Zm9vY", kUrlRaw, 5}, // one lone digit
  };
  for (const auto& c : cases) {
    const auto r = Base64Decode(c.text, c.options);
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(r.error().offset, c.offset) << c.text;
  }
}

// The configuration store's reading: stored texts may be wrapped.
TEST(Base64Test, StoredTextsSkipLineBreaks) {
  const Base64Options stored{.skipLineBreaks = true};
  const struct {
    std::string_view in;
    std::optional<std::string> want;
  } cases[] = {
      {"", ""},
      {"Zm9v\r\nYmE=", "fooba"},
      {"Zm9vYm\nFy\n", "foobar"},
      {"Zm\n9vYg=\n=", "foob"},
      {"/+8=", std::string("\xff\xef")},
      {"Zm9", std::nullopt},        // not whole groups
      {"Zg=a", std::nullopt},       // data after padding
      {"Z===", std::nullopt},       // padding in the second place
      {"Zg==Zm9v", std::nullopt},   // padding before the last group
      {"Zm9v YmFy", std::nullopt},  // a blank is no line break
      {"Zm-v", std::nullopt},       // outside the alphabet
  };
  for (const auto& c : cases) {
    const auto r = Base64Decode(c.in, stored);
    EXPECT_EQ(r ? std::optional<std::string>(*r) : std::nullopt, c.want) << c.in;
  }
}

TEST(Base64Test, TrailingBitsAreIgnored) {
  // "Zh==" differs from "Zg==" only in bits past the one byte.
  EXPECT_EQ(Base64Decode("Zh==").value_or("?"), "f");
  EXPECT_EQ(Base64Decode("Zm9=").value_or("?"), "fo");
}

}  // namespace
}  // namespace orvex::util
