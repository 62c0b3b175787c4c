/*
 * Holds re-indenting, escape conversion, literal quoting and the display functions to exact
 * expected output, mostly through tables of cases. Texts go through IndentJson whole, and the
 * streamed form must give the same bytes as PrettyJsonText plus a line end. Many error messages
 * are compared together with their offsets, so rewording one or moving the place where the reader
 * stops breaks these cases. Tests that may print warnings share a fixture that redirects the
 * console to a buffer and has to reset it afterwards.
 */
#include "util/json_indent.h"

#include <gtest/gtest.h>

#include <sstream>

#include "common/console.h"

namespace orvex::util {
namespace {

// 1.50E+3 and -0 would lose their spelling if they were converted to a value and back; the reader
// copies the token instead. White space between tokens is skipped, but what follows the closing
// brace survives, because the reader appends the rest of the text once only white space is left.
TEST(IndentJsonTest, Layout) {
  struct Case {
    const char* name;
    std::string in;
    std::string want;
  } cases[] = {
      {"members keep order, empties compact", R"({"b":[],"a":{}})", "{\n  \"b\": [],\n  \"a\": {}\n}"},
      {"nested", R"({"a":[1,{"x":true}]})", "{\n  \"a\": [\n    1,\n    {\n      \"x\": true\n    }\n  ]\n}"},
      {"numbers and strings as written", R"([1.50E+3, -0, "\u4e2d\"x"])",
       "[\n  1.50E+3,\n  -0,\n  \"\\u4e2d\\\"x\"\n]"},
      {"leading space dropped, trailing kept", " \n {\"a\" : 1 } \n", "{\n  \"a\": 1\n} \n"},
      {"empty with inner space", "{ }", "{}"},
      {"scalar", "\"text\"", "\"text\""},
  };
  for (const auto& c : cases) {
    auto got = IndentJson(c.in, "", "  ");
    ASSERT_TRUE(got) << c.name << ": " << got.error();
    EXPECT_EQ(*got, c.want) << c.name;
  }
}

TEST(IndentJsonTest, RejectsWhatIsNotJson) {
  // "01" is read as the complete number 0 with a stray 1 behind it, so it fails after the
  // top-level value and not inside the number.
  for (const char* in : {"", "   ", "{", "[1,]", "{\"a\" 1}", "{'a':1}", "01", "1.", "-", "1e", "tru", "nul",
                         "\"a\\x\"", "\"\\u12g4\"", "\"unterminated", "[1] 2", "{\"a\":1,}", "\"tab\tinside\"",
                         "<xml/>", "{\"a\":1}}"}) {
    auto got = IndentJson(in, "", "  ");
    EXPECT_FALSE(got) << in;
    // error() may be read only when there is no value, and EXPECT_FALSE lets the loop go on after
    // a wrongly accepted text.
    if (!got) {
      EXPECT_FALSE(got.error().empty()) << in;
    }
  }
}

// Texts and what they gave before the reader scanned strings eight bytes at
// a time: every byte of keys, strings and numbers kept as written, and the
// same message at the same offset for what is not JSON.
TEST(IndentJsonTest, KeepsEveryByteAndMessage) {
  // 999 lists around one object make exactly 1000 levels. The case that puts one more "[" in front
  // meets the object with 1000 containers already open, which is where the reader refuses.
  const std::string deepest = std::string(kMaxJsonNesting - 1, '[') + "{\"k\": 1}" + std::string(kMaxJsonNesting - 1, ']');
  struct Case {
    const char* name;
    std::string in;
    std::string want;  // the indented text, or the message when `fails`
    bool fails = false;
  } cases[] = {
      {"integers beyond 64 bits", R"({"big": 123456789012345678901234567890, "neg": -98765432109876543210987})",
       "{\n  \"big\": 123456789012345678901234567890,\n  \"neg\": -98765432109876543210987\n}"},
      {"floats as written", "[0.1, 1E+2, -3.250e-7, 2e308, 0]", "[\n  0.1,\n  1E+2,\n  -3.250e-7,\n  2e308,\n  0\n]"},
      {"escapes kept", R"(["\u4e2d\"\\\/\b\f\n\r\t", "\ud83d\ude00"])",
       "[\n  \"\\u4e2d\\\"\\\\\\/\\b\\f\\n\\r\\t\",\n  \"\\ud83d\\ude00\"\n]"},
      {"unicode and invalid UTF-8 copied", "{\"\xe4\xb8\xad\": \"\xf0\x9f\x98\x80 \xff\xfe\x80 \xa2\xdc\"}",
       "{\n  \"\xe4\xb8\xad\": \"\xf0\x9f\x98\x80 \xff\xfe\x80 \xa2\xdc\"\n}"},
      {"empties with space", "{\"a\": { }, \"b\": [\n], \"c\": [{}, []]}",
       "{\n  \"a\": {},\n  \"b\": [],\n  \"c\": [\n    {},\n    []\n  ]\n}"},
      {"literals", "[true,false,null]", "[\n  true,\n  false,\n  null\n]"},
      {"deepest nesting", deepest, ""},
      {"one level too deep", "[" + deepest + "]", "exceeded max depth of 1000 nested objects and lists", true},
      {"control character", "{\"a\": \"0123456789\x01\"}", "invalid character '\\x01' in string literal (offset 17)",
       true},
      {"unterminated string", "[\"0123456789abcdef", "unexpected end of JSON input", true},
      {"bad escape", R"(["01234567\q"])", "invalid character 'q' in string escape code (offset 11)", true},
      {"short unicode escape", R"(["\u12"])", "invalid character '\"' in \\u hexadecimal character escape (offset 6)",
       true},
      {"member without colon", R"({"abcdefghij" 1})", "invalid character '1' after member name (offset 14)", true},
      {"missing comma", "[1 2]", "invalid character '2' after list element (offset 3)", true},
      {"bad literal", "[nul]", "invalid character ']' in literal (offset 4)", true},
      {"trailing text", "{} x", "invalid character 'x' after top-level value (offset 3)", true},
      {"number without digits", "[-]", "invalid character ']' in numeric literal (offset 2)", true},
  };
  for (const auto& c : cases) {
    auto got = IndentJson(c.in, "", "  ");
    if (c.fails) {
      ASSERT_FALSE(got) << c.name;
      // In the control character case the quote before the digits is at offset 6 and the ten
      // digits fill 7 to 16, so the bad byte is at 17. The first eight digits are skipped as a
      // block and the rest singly, so the offset has to survive the change between the two.
      EXPECT_EQ(got.error(), c.want) << c.name;
      continue;
    }
    ASSERT_TRUE(got) << c.name << ": " << got.error();
    // An empty `want` marks a layout too long to write out here; the case still has to succeed and
    // to match its streamed form below.
    if (!c.want.empty()) {
      EXPECT_EQ(*got, c.want) << c.name;
    }
    std::ostringstream streamed;
    ASSERT_TRUE(StreamPrettyJson(c.in, &streamed)) << c.name;
    EXPECT_EQ(streamed.str(), PrettyJsonText(c.in).text + "\n") << c.name;
  }
}

// A string is read in blocks of eight bytes: a quote, a backslash or a
// control character found at every place of a block, and bytes that look
// like them with the high bit set, which are plain.
TEST(IndentJsonTest, StringStopsAtEveryPlace) {
  // Blocks are counted from the byte after the opening quote, so `at` is also the distance from
  // the first block's start. Lengths up to 24 put the stop in each place of several blocks and in
  // the last bytes, which are read one by one because fewer than eight remain.
  for (size_t len = 0; len <= 24; ++len) {
    for (size_t at = 0; at <= len; ++at) {
      const std::string head(at, 'a'), tail(len - at, 'b');
      // \xa2, \xdc and \x9f are the quote, the backslash and \x1f with the high bit set. Together
      // with \x7f they must pass as plain bytes; a block test that ignored the high bit would end
      // the string early or reject it.
      for (std::string stop : {"\\\"", "\\\\", "\\u00e9", "\xa2", "\xdc", "\x9f", "\x7f"}) {
        const std::string str = "\"" + head + stop + tail + "\"";
        auto got = IndentJson("[" + str + "]", "", "  ");
        ASSERT_TRUE(got) << str << ": " << got.error();
        EXPECT_EQ(*got, "[\n  " + str + "\n]") << str;
      }
      const std::string bad = "[\"" + head + "\x1f" + tail + "\"]";
      auto got = IndentJson(bad, "", "  ");
      ASSERT_FALSE(got) << bad;
      // The bracket and the opening quote take offsets 0 and 1, hence the 2.
      EXPECT_EQ(got.error(), "invalid character '\\x1f' in string literal (offset " + std::to_string(2 + at) + ")");
    }
  }
}

TEST(IndentJsonTest, NestingBound) {
  std::string deep = std::string(kMaxJsonNesting, '[') + std::string(kMaxJsonNesting, ']');
  // The empty indent keeps the output small: with blanks per level, 1000 levels would add about
  // two megabytes.
  EXPECT_TRUE(IndentJson(deep, "", "").has_value());
  // The depth check comes before the look for a closing bracket, so even an empty list is refused
  // as level 1001.
  std::string deeper = "[" + deep + "]";
  auto got = IndentJson(deeper, "", "");
  ASSERT_FALSE(got);
  EXPECT_NE(got.error().find("depth"), std::string::npos);
}

TEST(IndentJsonTest, NestingDepthOfAnyText) {
  const std::string at = std::string(kMaxJsonNesting, '[') + std::string(kMaxJsonNesting, ']');
  struct Case {
    std::string text;
    bool deeper;
  } cases[] = {
      {at, false},
      {"[" + at + "]", true},
      {"{\"a\":" + at + "}", true},
      {"[\"" + std::string(5000, '[') + "\"]", false},      // inside a string
      {"[\"\\\"" + std::string(5000, '{') + "\"]", false},  // after an escaped quote
      {std::string(kMaxJsonNesting + 1, '['), true},          // not JSON, still deep
  };
  // Only the first twelve characters are shown on failure, as the texts run to thousands.
  for (const auto& c : cases) EXPECT_EQ(NestsDeeperThan(c.text, kMaxJsonNesting), c.deeper) << c.text.substr(0, 12);
}

TEST(UnicodeToChineseTest, Escapes) {
  struct Case {
    const char* name;
    std::string in;
    std::string want;
  } cases[] = {
      {"two han characters", R"({"n":"\u4e2d\u6587"})", "{\"n\":\"中文\"}"},
      {"upper-case digits", R"(\u00E9)", "é"},
      {"escaped backslash before u0041", R"(\\u0041)", R"(\A)"},
      {"three backslashes", R"(\\\u0041)", R"(\\A)"},
      {"other escapes untouched", R"(a\n\"b\\c)", R"(a\n\"b\\c)"},
      {"no backslash", "plain 中", "plain 中"},
      {"trailing backslash", R"(ab\)", R"(ab\)"},
      {"quote and newline kept", "a\"\n\\u0062", "a\"\nb"},
      // A backslash before a character that a literal writes as \uXXXX.
      {"backslash before zero-width space", "\\\u200b", R"(\u200b)"},
      {"surrogate pair left whole", R"(\ud83d\ude00 and \u4e2d)", R"(\ud83d\ude00 and \u4e2d)"},
      {"short escape leaves all", R"(\u4e2d \u12)", R"(\u4e2d \u12)"},
      {"non-hex escape leaves all", R"(\u4e2d \user)", R"(\u4e2d \user)"},
  };
  for (const auto& c : cases) EXPECT_EQ(unicodeToChinese(c.in), c.want) << c.name;
}

TEST(QuoteLiteralTest, Forms) {
  EXPECT_EQ(QuoteLiteral("a b"), "\"a b\"");
  EXPECT_EQ(QuoteLiteral("中 \"q\" \\"), "\"中 \\\"q\\\" \\\\\"");
  // The length is given so that exactly four bytes are taken: a line end, two non-printable ASCII
  // bytes and one byte that is not valid UTF-8.
  EXPECT_EQ(QuoteLiteral(std::string("\n\x01\x7f\xff", 4)), "\"\\n\\x01\\x7f\\xff\"");
  EXPECT_EQ(QuoteLiteral("\u200b\u00a0"), "\"\\u200b\\u00a0\"");
}

class PrettyJsonTest : public ::testing::Test {
 protected:
  // Colour is turned off so that the comparisons see the bare message, without escape sequences
  // around it.
  void SetUp() override {
    common::SetConsoleStream(&console_);
    common::SetAnsiColor(false);
    common::WarnMode = true;
  }
  // The console must let go of console_ before the fixture is destroyed, or later output would go
  // to a dead stream. WarnMode is global, so a test that clears it would otherwise silence the
  // ones after it.
  void TearDown() override {
    common::SetConsoleStream(nullptr);
    common::WarnMode = true;
  }
  std::ostringstream console_;
};

TEST_F(PrettyJsonTest, ValidJsonIsIndentedAndUnescaped) {
  EXPECT_EQ(PrettyJsonStr(R"({"a":"\u4e2d"})"), "{\n  \"a\": \"中\"\n}");
  EXPECT_EQ(console_.str(), "");
}

TEST_F(PrettyJsonTest, InvalidJsonStaysWithWarning) {
  EXPECT_EQ(PrettyJsonStr("not json \\u4e2d"), "not json 中");
  // rfind with position 0 tests for a prefix; the cause that follows is left open.
  EXPECT_EQ(console_.str().rfind("The json data cannot be formatted and will be output as is. Cause: ", 0), 0u)
      << console_.str();
  // Emptied so that the last check sees only what the second call prints.
  console_.str("");
  common::WarnMode = false;
  PrettyJsonStr("<x/>");
  EXPECT_EQ(console_.str(), "");
}

TEST_F(PrettyJsonTest, PrintKeepsTrailingLineEnd) {
  std::ostringstream w;
  UnicodeAndPrintPrettyJson(&w, "");
  EXPECT_EQ(w.str(), "");
  UnicodeAndPrintPrettyJson(&w, "[1]\n");
  // Two line ends: the one that came with the text, which the layout keeps, and the one added by
  // printing.
  EXPECT_EQ(w.str(), "[\n  1\n]\n\n");
}

// A text whose layout would pass the bound is kept as received, with a note;
// one just within it is laid out, and a text that is not JSON says so first.
TEST_F(PrettyJsonTest, LayoutBeyondTheBoundStaysAsReceived) {
  // Each zero of the innermost list lays out on a line of 2 * depth blanks.
  auto nested = [](int depth, std::size_t zeros, std::string_view after) {
    std::string text(depth, '[');
    for (std::size_t i = 0; i < zeros; ++i) text += i ? ",0" : "0";
    return text + std::string(depth, ']') + std::string(after);
  };
  const int depth = 999;
  // At depth 999 a line takes 1998 blanks and three more bytes, 2001 in all.
  const std::size_t perLine = 2 * depth + 3;  // blanks, digit, comma, line end
  const std::size_t limit = HeldLayoutLimit(0);
  ASSERT_EQ(limit, kHeldLayoutFloor);

  // The limit of 67108864 bytes holds 33537 such lines. Half of that, 16768 zeros, takes about
  // 33.5 MB and leaves ample room for the roughly 2 MB of bracket lines.
  const std::string within = nested(depth, limit / perLine / 2, "");
  const PrettyJson laid = PrettyJsonText(within);
  EXPECT_EQ(laid.warning, "");
  EXPECT_EQ(laid.text, *IndentJson(within, "", "  "));

  // 33538 zeros need about 67109500 bytes, already past the limit without the brackets. The text
  // itself is only some 69 KB, so sixteen times its size stays far below the floor and the floor
  // is what counts.
  const std::string beyond = nested(depth, limit / perLine + 1, "\n");
  const PrettyJson kept = PrettyJsonText(beyond);
  EXPECT_EQ(kept.text, beyond);
  EXPECT_EQ(kept.warning, "The JSON data is output as is: re-indented, it would exceed " + std::to_string(limit) + " bytes.");
  EXPECT_TRUE(IndentJson(beyond, "", "  ")) << "IndentJson itself has no bound";

  // Past the limit the reader drops the layout but reads on to the end, so the stray x is still
  // found and reported in place of the size.
  const PrettyJson broken = PrettyJsonText(nested(depth, limit / perLine + 1, " x"));
  EXPECT_EQ(broken.warning.rfind("The json data cannot be formatted", 0), 0u) << broken.warning;

  // At 100 MiB the ratio gives 1600 MiB, well above the floor.
  EXPECT_EQ(HeldLayoutLimit(100 << 20), (std::size_t{100} << 20) * kHeldLayoutRatio);
}

// Printed in pieces, the text is what PrettyJsonText gives, line end added.
TEST_F(PrettyJsonTest, StreamedAsPrettyJsonTextGivesIt) {
  // Some 700 KB of rows, many times the piece size, so pieces end at varying places among the
  // tokens. Each row has one escape to convert and one behind a doubled backslash, of which one
  // backslash stays.
  std::string big = "{\"rows\": [";
  for (int i = 0; i < 20000; ++i) big += (i ? ", " : "") + std::string(R"({"n": "\u4e2d\\u0041", "i": )") + std::to_string(i) + "}";
  big += "]} \n";
  // One string longer than the pieces the text is printed in.
  const std::string longString = "[\"" + std::string(3 * 65536 + 5, 'x') + "\\u4e2d\", 1]";
  const std::string texts[] = {
      R"({"a":"\u4e2d", "b": [1.50, {}], "c": "x\\\\u0041"})",
      R"(["\ud83d\ude00", "\u4e2d"])",  // a surrogate half: nothing is converted
      "  7  ",
      big,
      longString,
  };
  for (const auto& text : texts) {
    std::ostringstream w;
    ASSERT_TRUE(StreamPrettyJson(text, &w)) << text.substr(0, 60);
    EXPECT_EQ(w.str(), PrettyJsonText(text).text + "\n") << text.substr(0, 60);
  }
  // "[1] x" goes wrong only after a complete value, so the empty output shows that the text is
  // checked to its end before the first piece is written.
  for (const char* text : {"", "{\"a\": ", "[1] x"}) {
    std::ostringstream w;
    EXPECT_FALSE(StreamPrettyJson(text, &w)) << text;
    EXPECT_EQ(w.str(), "") << text;
  }
}

}  // namespace
}  // namespace orvex::util
