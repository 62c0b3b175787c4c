/*
 * Checks the text helpers against tables of inputs and wanted results, chosen at the edges where a
 * rule changes: bytes next to the letter ranges, empty text, and code points at which the UTF-8
 * length grows. Inputs holding a NUL byte carry an explicit length, because a string_view made
 * from a bare literal ends at the first NUL.
 */
#include "common/text.h"

#include <gtest/gtest.h>

namespace orvex::common {
namespace {

TEST(TextTest, ToLowerTouchesOnlyAsciiLetters) {
  struct Case {
    std::string_view in;
    std::string_view want;
  } cases[] = {
      {"", ""},
      {"AbC-09_z", "abc-09_z"},
      {"@[`{", "@[`{"},                // the bytes around A-Z and a-z
      {"\xC3\x84X", "\xC3\x84x"},      // UTF-8 bytes stay as they are
      {std::string_view("A\0B", 3), std::string_view("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(ToLower(c.in), c.want) << c.in;
}

// C3 A4 is a lower-case letter outside ASCII; its bytes must come through unchanged.
TEST(TextTest, ToUpperTouchesOnlyAsciiLetters) {
  struct Case {
    std::string_view in;
    std::string_view want;
  } cases[] = {
      {"", ""},
      {"get-Put_09", "GET-PUT_09"},
      {"@[`{", "@[`{"},
      {"\xC3\xA4x", "\xC3\xA4X"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToUpper(c.in), c.want) << c.in;
}

// One more piece than separators comes out each time: ".a." has two dots and gives three.
TEST(TextTest, SplitKeepsEmptyPieces) {
  struct Case {
    std::string_view in;
    std::vector<std::string_view> want;
  } cases[] = {
      {"", {""}},
      {"a", {"a"}},
      {"a.b", {"a", "b"}},
      {"a..b", {"a", "", "b"}},
      {".", {"", ""}},
      {".a.", {"", "a", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.in, '.'), c.want) << c.in;
}

// Two empty parts must still give one separator, which a test for empty output instead of the
// index would miss.
TEST(TextTest, JoinPutsTheSeparatorBetweenParts) {
  struct Case {
    std::vector<std::string> parts;
    std::string_view sep;
    std::string_view want;
  } cases[] = {
      {{}, ",", ""},
      {{"a"}, ",", "a"},
      {{"a", "b", "c"}, "&x=", "a&x=b&x=c"},
      {{"", ""}, ";", ";"},
      {{"a", "", "b"}, ".", "a..b"},
  };
  for (const auto& c : cases) EXPECT_EQ(Join(c.parts, c.sep), c.want) << c.want;
}

// The no-break space is the two bytes C2 A0, and neither is in the trimmed set.
TEST(TextTest, TrimSpaceDropsAsciiWhiteSpaceAtBothEnds) {
  struct Case {
    std::string_view in;
    std::string_view want;
  } cases[] = {
      {"", ""},
      {" \t\n\v\f\r", ""},
      {"a", "a"},
      {"\t a b \r\n", "a b"},
      {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},  // no-break space is not trimmed
      {std::string_view("\0x", 2), std::string_view("\0x", 2)},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimSpace(c.in), c.want) << c.in;
}

// The second argument is a set of bytes, not a word: "xyaxy" loses x and y at both ends in
// whatever order they stand, and an empty set removes nothing.
TEST(TextTest, TrimCharsDropsOnlyTheGivenBytes) {
  struct Case {
    std::string_view in, chars, want;
  } cases[] = {
      {"", " ", ""},
      {"   ", " ", ""},
      {" \ta b\t ", " ", "\ta b\t"},  // a tab is not a blank here
      {"\n\nline\n", "\n", "line"},
      {"xyaxy", "xy", "a"},
      {"abc", "", "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimChars(c.in, c.chars), c.want) << c.in;
}

// The refused characters include direct neighbours of the three digit ranges, and \xFF, which is
// negative where char is signed.
TEST(TextTest, HexDigitValue) {
  struct Case {
    char in;
    int want;
  } cases[] = {
      {'0', 0}, {'9', 9}, {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15},
      {'g', -1}, {'G', -1}, {'/', -1}, {':', -1}, {'@', -1}, {'`', -1}, {'\0', -1}, {'\xFF', -1},
  };
  for (const auto& c : cases) EXPECT_EQ(HexDigitValue(c.in), c.want) << c.in;
}

TEST(TextTest, AppendUtf8AtEachLengthBoundary) {
  struct Case {
    char32_t cp;
    std::string_view want;
  } cases[] = {
      {0x0, std::string_view("\0", 1)},
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x4E2D, "\xE4\xB8\xAD"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    // Starting with "x" shows that the function appends and does not overwrite.
    std::string out = "x";
    AppendUtf8(c.cp, out);
    EXPECT_EQ(out, "x" + std::string(c.want)) << static_cast<unsigned>(c.cp);
  }
}


// A lone 80 is a continuation byte, and F5 would lead to values above U+10FFFF; both begin no
// sequence.
TEST(TextTest, Utf8SequenceLengthRefusesMalformedForms) {
  static const struct {
    std::string_view bytes;
    size_t length;
  } cases[] = {
      {"a", 1},           {"\xC3\xA9", 2},     {"\xE4\xB8\xAD", 3}, {"\xF0\x9F\x98\x80", 4},
      {"\xC0\x80", 0},     // overlong
      {"\xED\xA0\x80", 0},  // surrogate
      {"\xE4\xB8", 0},     // cut short
      {"\x80", 0},         {"\xF5\x80\x80\x80", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8SequenceLength(c.bytes, 0), c.length) << c.bytes.size();
}

TEST(TextTest, IsUtf8LooksAtEveryByte) {
  EXPECT_TRUE(IsUtf8(""));
  EXPECT_TRUE(IsUtf8("d\xC3\xA9j\xC3\xA0/\xE4\xB8\xAD.txt"));
  EXPECT_FALSE(IsUtf8("\xFF\xFE.txt"));
  EXPECT_FALSE(IsUtf8("ok/\xC3"));  // cut short at the end
}

// Covers hits that touch each other and hits at both ends of the text.
TEST(TextTest, ReplaceAllReplacesEveryOccurrence) {
  EXPECT_EQ(ReplaceAll("a\tb\t\tc", "\t", ""), "abc");
  EXPECT_EQ(ReplaceAll("!x!", "!", "Non-"), "Non-xNon-");
  EXPECT_EQ(ReplaceAll("none", "z", "y"), "none");
}

}  // namespace
}  // namespace orvex::common
