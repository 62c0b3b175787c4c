/*
 * Holds the layout of IndentCheckedJson to that of IndentJson, byte for byte, and the block scan
 * to its byte-by-byte counterpart. Most tests pass a document to ExpectSameAsIndentJson, which
 * lays it out whole and again between cuts taken from a JsonChecker. The documents are chosen by
 * hand, shifted across block boundaries or drawn at random. Further tests look at texts that are
 * not JSON and at the size of the pieces handed to the sink.
 */
#include "util/checked_json_indent.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "util/json_blocks.h"
#include "util/json_check.h"
#include "util/json_indent.h"

namespace orvex::util {
namespace {

// Joins what the sink is handed into one string, so where the output was split does not show in a
// comparison; `pieces`, when given, goes up by one for each call.
std::string Checked(std::string_view text, std::string_view prefix, std::string_view indent, bool convert = false,
                    size_t* pieces = nullptr, std::span<const JsonCut> cuts = {}) {
  std::string out;
  IndentCheckedJson(
      text, prefix, indent, convert,
      [&](std::string_view piece) {
        out.append(piece);
        if (pieces) ++*pieces;
      },
      cuts);
  return out;
}

// The cuts a checker notes every `every` bytes, the text fed in pieces of 5.
std::vector<JsonCut> CutsOf(std::string_view doc, size_t every) {
  JsonChecker checker(every);
  for (size_t at = 0; at < doc.size(); at += 5) checker.Feed(doc.substr(at, 5));
  // The layout is only promised for valid JSON, so a document the checker refuses is reported
  // here, not just as a puzzling difference later.
  EXPECT_TRUE(checker.Valid()) << doc.substr(0, 60);
  return checker.Cuts();
}

// What IndentJson gives, for each of two layouts, and what the display
// gives with escapes converted; laid out whole and in pieces at once
// between cuts noted at every comma, or at some.
void ExpectSameAsIndentJson(const std::string& doc, const std::string& label) {
  for (auto [prefix, indent] : {std::pair{"", "  "}, std::pair{"> ", "\t"}}) {
    auto want = IndentJson(doc, prefix, indent);
    ASSERT_TRUE(want) << label << ": " << want.error();
    EXPECT_EQ(Checked(doc, prefix, indent), *want) << label << " (prefix '" << prefix << "')";
    for (size_t every : {1, 7, 64}) {
      EXPECT_EQ(Checked(doc, prefix, indent, false, nullptr, CutsOf(doc, every)), *want)
          << label << " (prefix '" << prefix << "', cut every " << every << ")";
    }
  }
  // These are compared with each other and not with `want`, which keeps its escapes as they were
  // written.
  std::ostringstream checked, unchecked, cut;
  ASSERT_TRUE(StreamPrettyJson(doc, &checked, true)) << label;
  ASSERT_TRUE(StreamPrettyJson(doc, &unchecked, false)) << label;
  ASSERT_TRUE(StreamPrettyJson(doc, &cut, true, CutsOf(doc, 1))) << label;
  EXPECT_EQ(checked.str(), unchecked.str()) << label;
  EXPECT_EQ(cut.str(), unchecked.str()) << label << " (cut)";
}

TEST(IndentCheckedJsonTest, LaysOutAsIndentJson) {
  // The arrays and the one object inside them reach exactly kMaxJsonNesting levels, the deepest
  // indent that CheckedIndenter's prepared line holds.
  const std::string deepest = std::string(kMaxJsonNesting - 1, '[') + "{\"k\": 1}" + std::string(kMaxJsonNesting - 1, ']');
  const std::string cases[] = {
      "{}", "[]", "{ \n}", "[\t\r\n]", " \n {\"a\" : 1 } \n", "\"text\"", "  7  ", "-1.5e+10", "true", "null",
      R"({"b":[],"a":{}})", R"({"a":[1,{"x":true}]})", R"([1.50E+3, -0, "\u4e2d\"x"])",
      "{\"a\": { }, \"b\": [\n], \"c\": [{}, []]}", "[[[]]]", "[{}]", "[[ ], { }, [[]]]",
      R"({"big": 123456789012345678901234567890, "neg": -98765432109876543210987})",
      R"(["\u4e2d\"\\\/\b\f\n\r\t", "\ud83d\ude00"])", R"({"k\"ey": "v,:{}[] \t", "e\\": "\\"})",
      R"(["\\u0041", "\\\u0041", "x\\\\u0062"])", "{\"\xe4\xb8\xad\": \"\xf0\x9f\x98\x80 \xff\xfe\x80\"}",
      "[true,false,null]", "{\"a\":1 , \"b\" :2\n,\"c\"\t:\r3}", deepest,
  };
  for (const auto& doc : cases) ExpectSameAsIndentJson(doc, doc.substr(0, 60));
}

// Strings, escapes, numbers and blanks at every place of a block: a head
// string of each length moves the fixture across the block boundary.
TEST(IndentCheckedJsonTest, EveryPlaceOfABlock) {
  const std::string fixtures[] = {
      R"("a\"b")", R"("a\\")", R"("\\\"")", R"("\\\\")", R"("\u00e9x")", R"("{[,:]} ")", R"(12345.678e-9)",
      R"({"k" : [ ] , "l":{ }})", "[ \n\t ]", "true", R"("\/")", "\"\xe4\xb8\xad\"",
      "{" + std::string(70, ' ') + "}",  // an empty object whose blanks fill a block
  };
  for (const auto& fixture : fixtures) {
    // The first fixture starts at offset head + 5, so it moves from 5 to 135 and passes the block
    // boundaries at 64 and 128.
    for (size_t head = 0; head <= 2 * json_blocks::kBlock + 2; ++head) {
      // Of the two blanks before the second fixture, one is taken together with the comma and the
      // other is met as a break of its own.
      const std::string doc = "[\"" + std::string(head, 'x') + "\", " + fixture + ",  " + fixture + "]";
      ExpectSameAsIndentJson(doc, fixture + " after " + std::to_string(head));
    }
  }
}

// Documents with nesting, blanks, escapes and multi-byte characters drawn
// at random (the same every run).
std::string RandomValue(std::mt19937& rng, int depth) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto blanks = [&] {
    static const char* const kBlanks[] = {"", "", " ", "\n  ", "\t", "\r\n"};
    return std::string(kBlanks[pick(6)]);
  };
  auto string = [&] {
    static const char* const kParts[] = {"a",  "bc",   "\\\"",         "\\\\", "\\/",  "\\n", "\\u00e9", "\\ud83d\\ude00",
                                         "{",  "]",    ",",            ":",    " ",    "\\t", "\xc3\xa9", "\xe4\xb8\xad",
                                         "\\u4E2D", "0123456789abcdefghij"};
    std::string s = "\"";
    // The number given to pick must match the length of the table it indexes, here 18 parts; a
    // part added without raising it would not be drawn.
    for (int k = pick(6); k > 0; --k) s += kParts[pick(18)];
    return s + "\"";
  };
  // From depth 6 on only strings, scalars and empty containers are drawn, which ends the recursion
  // and keeps nesting to seven levels.
  const int kind = depth >= 6 ? pick(3) : pick(5);
  switch (kind) {
    case 0: return string();
    case 1: {
      static const char* const kScalars[] = {"0", "-0", "12", "-3.25e+7", "1E2", "true", "false", "null",
                                             "123456789012345678901234567890"};
      return kScalars[pick(9)];
    }
    case 2: return pick(2) ? "[" + blanks() + "]" : "{" + blanks() + "}";
    case 3: {
      std::string s = "[" + blanks();
      for (int k = pick(5) + 1; k > 0; --k) s += RandomValue(rng, depth + 1) + blanks() + (k > 1 ? "," + blanks() : "");
      return s + "]";
    }
    default: {
      std::string s = "{" + blanks();
      for (int k = pick(5) + 1; k > 0; --k) {
        // Keys are drawn independently, so an object may hold an empty key or the same key twice.
        s += string() + blanks() + ":" + blanks() + RandomValue(rng, depth + 1) + blanks() + (k > 1 ? "," + blanks() : "");
      }
      return s + "}";
    }
  }
}

TEST(IndentCheckedJsonTest, RandomDocumentsAsIndentJson) {
  std::mt19937 rng(31);
  for (int i = 0; i < 400; ++i) {
    // Every third document gets white space in front and every second one behind, so all four
    // combinations occur: the layout drops the first kind and keeps the second.
    const std::string doc = (i % 3 ? "" : " \n") + RandomValue(rng, 0) + (i % 2 ? "" : " \r\n");
    ExpectSameAsIndentJson(doc, "document " + std::to_string(i) + ": " + doc.substr(0, 80));
  }
}

// Given what the check would refuse (a bug elsewhere, not a real call), the
// pass still ends within the text.
TEST(IndentCheckedJsonTest, TextThatIsNotJsonEndsWithinBounds) {
  // The two long runs of brackets test both ends of the depth count: it stops at kMaxJsonNesting,
  // so no line end is read past the prepared one, and the four extra closing brackets leave it at
  // zero. In the last text the final backslash escapes a byte beyond the end, in a block filled
  // only in part.
  for (const std::string& doc : std::vector<std::string>{"", " ", "{", "[[[", "]]]}}", "\"open", "\"ends with backslash\\", "{\"a\" 1}", ",,::",
                                std::string(kMaxJsonNesting + 5, '[') + std::string(kMaxJsonNesting + 9, ']'),
                                "[\"" + std::string(100, 'x') + "\\"}) {
    JsonChecker checker;
    checker.Feed(doc);
    ASSERT_FALSE(checker.Valid()) << doc;
    (void)Checked(doc, "", "  ");
  }
}

TEST(IndentCheckedJsonTest, PiecesOfBoundedSize) {
  std::string big = "[";
  for (int i = 0; i < 30000; ++i) big += (i ? ", " : "") + std::string(R"({"n": "\u4e2d", "i": )") + std::to_string(i) + "}";
  big += "]";
  size_t pieces = 0;
  IndentCheckedJson(big, "", "  ", true, [&](std::string_view piece) {
    ++pieces;
    // Twice 64 KiB is the size of CheckedIndenter's whole buffer. Only a single run longer than
    // that may exceed it, and this document has none.
    EXPECT_LE(piece.size(), size_t{2} << 16);
  });
  // The records come to well over 256 KiB laid out, so even full buffers take more than two calls.
  EXPECT_GT(pieces, 2u);
  // A string longer than a piece, converted and not.
  ExpectSameAsIndentJson("[\"" + std::string(3 * 65536 + 5, 'x') + "\", 1]", "long string");
  // A run of over 196,608 bytes does not fit the buffer of 131,072, so Put flushes what it holds
  // and hands the run to the sink directly; the order of the output depends on that flush.
  ExpectSameAsIndentJson("[\"" + std::string(3 * 65536 + 5, 'x') + "\\u4e2d\", 1]", "long string with escape");
}

TEST(JsonBlocksTest, ScanAsByteByByte) {
  std::mt19937 rng(64);
  const std::string likely = "\"\\{}[],: \t\n\rxaY_y\x7f\x80\xff\x5b\x5d";
  for (int i = 0; i < 2000; ++i) {
    char block[json_blocks::kBlock];
    // Even rounds draw from `likely`, which crowds quotes, backslashes and breaks into a block;
    // odd rounds take arbitrary bytes, where these are rare but every byte value can occur.
    for (char& c : block) c = i % 2 ? static_cast<char>(rng()) : likely[rng() % likely.size()];
    const auto want = json_blocks::ScanBlockBytes(block);
    const auto got = json_blocks::ScanBlock(block);
    EXPECT_EQ(got.quotes, want.quotes) << i;
    EXPECT_EQ(got.backslashes, want.backslashes) << i;
    EXPECT_EQ(got.breaks, want.breaks) << i;
  }
}

}  // namespace
}  // namespace orvex::util
