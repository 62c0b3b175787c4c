#include "jmespath/document.h"

#include "jmespath/document_reader.h"
#include "jmespath/value.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orvex::jmespath {
namespace {

std::string Nested(int depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); }

TEST(DocumentTest, WhatIsLeftToTheLibraryReader) {
  struct Case {
    std::string text;
    bool parsed;
  } cases[] = {
      {Nested(1000), true},
      {Nested(1001), false},
      {"123456789012345678901", true},  // beyond 64 bits: its digits
      {"1" + std::string(400, '0'), false},  // beyond a double
      {"[1,]", false},
      {"{\"a\": 1} x", false},
      {" \"text\" ", true},
      {"\"\xff\"", false},            // not UTF-8
      {"\"a\x01\"", false},           // a control character
      {R"("\ud800")", false},           // half of a surrogate pair
      {R"("\u12")", false},
      {"1e400", false},                 // beyond a double
      {"01", false},
      {"[1 2]", false},
      {"{\"a\" 1}", false},
      {"tru", false},
      {"", false},
      {R"(["a\n\"b", "\ud83d\ude00", {"k": -0.5e-3}])", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseDocument(c.text, 1000) != nullptr, c.parsed) << c.text.substr(0, 40);
    EXPECT_EQ(DecodeDocument(c.text, 1000).has_value(), c.parsed) << c.text.substr(0, 40);
    // Checked without keeping slots, as strictly.
    EXPECT_EQ(ReadableAsSlots(c.text, 1000), c.parsed) << c.text.substr(0, 40);
  }
}

// The value a text begins with, read alone: where it ends, the rest unread.
TEST(DocumentTest, LeadingValue) {
  struct Case {
    std::string text;
    std::optional<size_t> end;  // nullopt: not read
  } cases[] = {
      {R"([1, {"a": 2}] , not read)", 13},
      {" 7, 8", 2},
      {"\"x\"]", 3},
      {Nested(3) + "]", 7},
      {Nested(4), std::nullopt},  // deeper than allowed here
      {"[1", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    size_t end = 0;
    auto doc = ParseLeadingDocument(c.text, 3, end);
    ASSERT_EQ(doc != nullptr, c.end.has_value()) << c.text;
    if (doc) {
      EXPECT_EQ(end, *c.end) << c.text;
    }
  }
  size_t end = 0;
  auto doc = ParseLeadingDocument(R"({"a": [1, 2]}, {"a": 3})", 10, end);
  ASSERT_TRUE(doc);
  EXPECT_EQ(RootOf(doc).Get("a").size(), 2u);
}

// A repeated key reads as the library's reader merges it: in its first
// place, with its last value, in place as in the decoded tree.
TEST(DocumentTest, RepeatedKeysMergedAsTheLibrary) {
  std::string wide = "{";
  for (int i = 0; i < 40; ++i) wide += "\"k" + std::to_string(i % 25) + "\": " + std::to_string(i) + ", ";
  wide += "\"z\": 0}";
  struct Case {
    std::string text;
    const char* expression;
    const char* want;
  } cases[] = {
      {R"({"a": 1, "b": 2, "a": 3})", "@", R"({"a":3,"b":2})"},
      {R"({"a": 1, "b": 2, "a": 3})", "keys(@)", R"(["a","b"])"},
      {R"({"a": 1, "b": 2, "a": 3})", "length(@)", "2"},
      {R"({"a": 1, "b": 2, "a": 3})", "a", "3"},
      {R"([{"o": {"k": 1, "j": 2, "k": null}}])", "[0].o", R"({"k":null,"j":2})"},
      {R"([{"o": {"k": 1, "j": 2, "k": null}}])", "[0].o.k", "null"},
      {wide, "[k3, k20, length(@)]", "[28,20,26]"},
      // Two members, the fewest that can repeat a key, at any depth.
      {R"({"a": 1, "a": 2})", "a", "2"},
      {R"([[{"a": {"b": [1]}, "a": {"c": 2}}]])", "[0][0].a", R"({"c":2})"},
      // Keys alike in length and end letters, apart or repeated.
      {R"({"axb": 1, "ayb": 2})", "@", R"({"axb":1,"ayb":2})"},
      {R"({"axb": 1, "ayb": 2, "axb": 3})", "@", R"({"axb":3,"ayb":2})"},
  };
  for (const auto& c : cases) {
    auto expr = Compile(c.expression);
    ASSERT_TRUE(expr) << c.expression;
    auto doc = ParseDocument(c.text, 1000);
    ASSERT_TRUE(doc) << c.text;
    auto in_place = expr->Search(doc);
    auto tree = expr->Search(Json::parse(c.text));
    ASSERT_TRUE(in_place && tree) << c.expression;
    EXPECT_EQ(in_place->dump(), c.want) << c.text << " " << c.expression;
    EXPECT_EQ(tree->dump(), c.want) << c.text << " " << c.expression;
    EXPECT_EQ(DecodeDocument(c.text, 1000)->dump(), Json::parse(c.text).dump()) << c.text;
  }
}

// Integers beyond 64 bits keep their digits; they compute as doubles, and
// compare by their digits where the doubles tie.
TEST(DocumentTest, LongIntegersKeepTheirDigits) {
  const std::string text =
      R"({"a": 123456789012345678901234567890, "b": 123456789012345678901234567891, "n": -98765432109876543210})";
  auto doc = ParseDocument(text, 1000);
  ASSERT_TRUE(doc);
  struct Case {
    const char* expression;
    std::string digits;  // of the result, "" for no long integer
    const char* json;    // the result's JSON copy
  } cases[] = {
      {"a", "123456789012345678901234567890", "1.2345678901234568e+29"},
      {"n", "-98765432109876543210", "-9.876543210987654e+19"},
      {"max_by([{v: a}, {v: b}], &v).v", "123456789012345678901234567891", "1.2345678901234568e+29"},
      {"a == b", "", "false"},
      {"a < b", "", "true"},
      {"n < a", "", "true"},
      {"sort([b, a])[0]", "123456789012345678901234567890", "1.2345678901234568e+29"},
  };
  for (const auto& c : cases) {
    auto expr = Compile(c.expression);
    ASSERT_TRUE(expr) << c.expression;
    auto found = SearchValue(*expr, doc);
    ASSERT_TRUE(found) << c.expression;
    EXPECT_EQ(found->digits(), c.digits) << c.expression;
    EXPECT_EQ(found->ToJson().dump(), c.json) << c.expression;
  }
}

// Decoded as the library's reader decodes it.
TEST(DocumentTest, DecodesAsTheLibrary) {
  const char* texts[] = {
      "-0", "0.5e-3", "[]", "{}", " [ 1 , { } , [ ] ] ",
      R"({"s": "\u00e9\ud83d\ude00\n\t\"\\\/", "k\u0041": "é中"})",
      R"([-9223372036854775808, 9223372036854775808, 18446744073709551615, 1E2, 2.50])",
  };
  for (const char* text : texts) {
    auto v = DecodeDocument(text, 1000);
    ASSERT_TRUE(v) << text;
    EXPECT_EQ(v->dump(), Json::parse(text).dump()) << text;
  }
}

// Strings are scanned in blocks of sixteen bytes: whatever stops a plain
// run (a quote, an escape, a byte of another script, a control character, a
// byte that is not UTF-8) is found in every place of a block and across two.
TEST(DocumentTest, EveryByteOfALongStringAsTheLibrary) {
  const char* inserts[] = {"\\\"", "\\n", "\\u00e9", "\xc3\xa9", "\xf0\x9f\x98\x80", "\x7f", "\x01", "\xff", "\xc3"};
  for (const char* insert : inserts) {
    for (size_t at = 0; at <= 40; ++at) {
      std::string body(40, 'x');
      body.insert(at, insert);
      for (const std::string& text : {"\"" + body + "\"", "[\"" + body + "\", \"" + body + "\"]", "\"" + body}) {
        const bool valid = Json::accept(text);
        auto v = DecodeDocument(text, 1000);
        ASSERT_EQ(v.has_value(), valid) << text;
        if (valid) {
          EXPECT_EQ(v->dump(), Json::parse(text).dump()) << text;
        }
      }
    }
  }
}

// Searched in place or in the decoded tree, an expression gives the same.
TEST(DocumentTest, SameAnswersAsTheDecodedTree) {
  std::string wide = "{\"w\": {";
  for (int i = 0; i < 3000; ++i) wide += (i ? ", \"k" : "\"k") + std::to_string(i) + "\": " + std::to_string(i);
  wide += "}}";
  struct Case {
    std::string text;
    const char* expression;
  } cases[] = {
      {wide, "w.k2999"},
      {wide, "length(keys(w))"},
      {R"({"s": [{"n": 3, "t": "c"}, {"n": 1, "t": "a"}, {"n": 2}]})", "sort_by(s, &n)[*].t"},
      {R"({"s": [{"n": 3, "t": "c"}, {"n": 1, "t": "a"}, {"n": 2}]})", "s[?n > `1`] | [0]"},
      {R"({"n": [1, 18446744073709551615, -9223372036854775808, 2.5]})", "n[*].to_string(@)"},
      {R"([[1, [2]], {"a": [true, null]}])", "@"},
      // A sorted view of a document's list, read on.
      {R"({"s": [{"n": 3, "t": "c"}, {"n": 1, "t": "a"}, {"n": 2, "t": "b"}]})", "sort_by(s, &t)"},
      {R"({"s": [{"n": 3, "t": "c"}, {"n": 1, "t": "a"}, {"n": 2, "t": "b"}]})", "sort_by(s, &n)[-1].t"},
      {R"({"s": [{"n": 3, "t": "c"}, {"n": 1, "t": "a"}, {"n": 2, "t": "b"}]})", "length(sort_by(s, &t)[1:])"},
      {R"({"s": [{"n": 3, "t": "c"}, {"n": 1, "t": "a"}, {"n": 1.5, "t": "b"}]})", "reverse(sort_by(s, &n))[*].n"},
      // Text keys read in place: ties keep their order, escaped texts compare decoded.
      {R"({"s": [{"t": "b", "i": 1}, {"t": "a", "i": 2}, {"t": "b", "i": 3}, {"t": "\u0061", "i": 4}]})",
       "sort_by(s, &t)[*].i"},
      {R"({"s": [{"t": "b", "i": 1}, {"t": 2, "i": 2}]})", "sort_by(s[1:], &t)[*].i"},
      {R"({"s": [3, 1, 2, 1]})", "sort(s)"},
      {R"({"s": [3, 1, 2, 1]})", "sort(s) == `[1, 1, 2, 3]`"},
      {R"({"s": ["b", "a", "c"]})", "sort(s)[::2]"},
      {R"({"s": [{"n": 3, "t": "c"}, {"n": 3, "t": "a"}, {"n": 1, "t": "b"}]})", "[max_by(s, &n).t, min_by(s, &t).n]"},
      // Strings read in place, their JSON built only when a function asks.
      {R"({"t": ["ab", "", "\u00e9t\u00e9", "a\"b", "ab"]})",
       "[t[?@], t[?@ == 'ab'], t[?@ < 'b'], t[*].length(@), t[*].reverse(@), t[*].contains(@, 'b')]"},
      {R"({"t": ["ab", "", "\u00e9t\u00e9", "a\"b"]})",
       "[join('-', t), t[*].starts_with(@, 'a'), t[*].ends_with(@, 'b'), t[*].to_string(@), t[*].type(@)]"},
      {R"({"t": ["ab", "", "x"], "u": "x"})", "[t[1] || 'empty', t[0] && u, !t[1], u == t[2], max(t), sort(t)]"},
      {R"({"o": {"k": "v", "\u006b2": "w"}, "t": "\u0041"})", "[values(o), o.k2, t, to_array(t), not_null(o.x, t)]"},
      {R"({"s": [{"t": "b"}, {"t": "a"}], "u": "a"})", "[s[?t == u], s[?t == `\"a\"`].t, max_by(s, &t).t, s[*].t | sort(@)]"},
  };
  for (const auto& c : cases) {
    auto expr = Compile(c.expression);
    ASSERT_TRUE(expr) << c.expression;
    auto tree = expr->Search(Json::parse(c.text));
    auto doc = ParseDocument(c.text, 1000);
    ASSERT_TRUE(doc) << c.expression;
    auto in_place = expr->Search(doc);
    ASSERT_TRUE(tree && in_place) << c.expression;
    EXPECT_EQ(in_place->dump(), tree->dump()) << c.expression;
  }
}

// A projection walked one element at a time gives the elements of its list.
TEST(DocumentTest, ProjectedElementsAsTheList) {
  const std::string text = R"({"s": [{"n": 3, "t": "c"}, {"n": 1}, {"n": 2, "t": "b"}], "o": {"a": 1}})";
  auto doc = ParseDocument(text, 1000);
  ASSERT_TRUE(doc);
  struct Case {
    const char* expression;
    bool projects;
  } cases[] = {
      {"s[*].t", true}, {"s[*].{x: n, y: t}", true}, {"s[*]", true}, {"o[*]", true},
      {"s[*].t | [0]", false}, {"s[0]", false}, {"*.a", false}, {"s[?n > `1`].t", false},
  };
  for (const auto& c : cases) {
    auto expr = Compile(c.expression);
    ASSERT_TRUE(expr) << c.expression;
    Json walked = Json::array();
    auto projected = ForEachProjected(*expr, RootOf(doc), [&](const Value& v) { walked.push_back(v.ToJson()); });
    ASSERT_TRUE(projected) << c.expression;
    EXPECT_EQ(*projected, c.projects) << c.expression;
    if (!c.projects) continue;
    auto whole = expr->Search(doc);
    ASSERT_TRUE(whole) << c.expression;
    EXPECT_EQ(walked.dump(), whole->is_null() ? "[]" : whole->dump()) << c.expression;
  }
}

}  // namespace
}  // namespace orvex::jmespath
