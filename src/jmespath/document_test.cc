#include "jmespath/document.h"

#include <gtest/gtest.h>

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
      {"123456789012345678901", false},  // beyond 64 bits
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
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseDocument(c.text, 1000) != nullptr, c.parsed) << c.text.substr(0, 40);
    EXPECT_EQ(DecodeDocument(c.text, 1000).has_value(), c.parsed) << c.text.substr(0, 40);
  }
  // A repeated key anywhere: searched in the decoded tree, which merges it.
  for (const char* text : {R"({"a": 1, "a": 2})", R"([{"o": {"k": 1, "j": 2, "k": 3}}])"}) {
    EXPECT_FALSE(ParseDocument(text, 1000)) << text;
    EXPECT_TRUE(DecodeDocument(text, 1000)) << text;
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
      {R"({"s": [3, 1, 2, 1]})", "sort(s)"},
      {R"({"s": [3, 1, 2, 1]})", "sort(s) == `[1, 1, 2, 3]`"},
      {R"({"s": ["b", "a", "c"]})", "sort(s)[::2]"},
      {R"({"s": [{"n": 3, "t": "c"}, {"n": 3, "t": "a"}, {"n": 1, "t": "b"}]})", "[max_by(s, &n).t, min_by(s, &t).n]"},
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
    auto projected = ForEachProjected(*expr, doc, [&](const Value& v) { walked.push_back(v.ToJson()); });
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
