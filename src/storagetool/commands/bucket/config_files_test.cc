/*
 * Checks the indented forms of JSON and XML documents: layout, what is kept as written, what is
 * refused and how deep a document may nest. Ordinary JSON is compared with the printer of
 * nlohmann::json, and the cases where a DOM would alter the text are compared with fixed strings.
 * A shared helper builds the deeply nested input.
 */
#include "storagetool/commands/bucket/config_files.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace orvex::storagetool::commands::bucket {
namespace {

// Repeats open, then inner, then repeats close: Nested(2, "[", "]", "1") gives [[1]].
std::string Nested(int depth, std::string_view open, std::string_view close, std::string_view inner = "") {
  std::string out;
  for (int i = 0; i < depth; ++i) out += open;
  out += inner;
  for (int i = 0; i < depth; ++i) out += close;
  return out;
}

// Documents whose keys, numbers and escapes the DOM printer keeps as they
// are: there both must agree.
TEST(IndentJson, PrintsOrdinaryDocumentsAsTheDomPrinterDoes) {
  // The fourth document has blanks around it and a line break at its end; the expected print has
  // neither, so this also covers the trimming of the result.
  const char* docs[] = {
      R"({"Version":"2008-10-17","Statement":[{"Sid":"s1","Effect":"Allow","Principal":{"ID":["*"]},)"
      R"("Action":["GetObject"],"Resource":["b/*"],"Condition":{}}]})",
      R"({"z":1,"a":[],"m":{"k":[1,2.5,-3,true,false,null]}})",
      "  [ \"x\" , {\"y\" : \"a\\nb\\\"\" } ]\n",
      R"("just a string")",
      "42",
      R"({"rules":[{"a":{"b":{"c":{"d":[[]]}}}}]})",
  };
  for (const char* doc : docs) {
    auto got = indentJson(doc);
    ASSERT_TRUE(got) << doc << ": " << got.error().Error();
    // ordered_json keeps the order of the keys; the default json type sorts them and would print
    // "a" before "z" in the third document.
    EXPECT_EQ(*got, nlohmann::ordered_json::parse(doc).dump(4)) << doc;
  }
}

TEST(IndentJson, KeepsWhatTheDocumentSaysAsWritten) {
  struct Case {
    const char* doc;
    const char* want;
  } cases[] = {
      {R"({"b":1,"a":2,"b":3})", "{\n    \"b\": 1,\n    \"a\": 2,\n    \"b\": 3\n}"},
      {R"([1.0,1E5,-0.50e-3])", "[\n    1.0,\n    1E5,\n    -0.50e-3\n]"},
      {R"({"\u00e9\/":"a\u0041"})", "{\n    \"\\u00e9\\/\": \"a\\u0041\"\n}"},
  };
  for (const auto& c : cases) {
    auto got = indentJson(c.doc);
    ASSERT_TRUE(got) << c.doc;
    EXPECT_EQ(*got, c.want) << c.doc;
  }
}

TEST(IndentJson, RefusesWhatIsNotJson) {
  // Covers empty text, an unclosed object, a missing value, a trailing comma, a cut literal and
  // text after a complete value.
  for (const char* doc : {"", "{", "{\"a\":}", "[1,]", "nul", "{} x"}) {
    EXPECT_FALSE(indentJson(doc)) << doc;
  }
}

TEST(IndentJson, HandlesAnObjectOfManyKeys) {
  std::string doc = "{";
  // The comma goes before every key but the first, so the list has no trailing one.
  for (int i = 0; i < 200000; ++i) doc += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
  doc += "}";
  auto got = indentJson(doc);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->starts_with("{\n    \"k0\": 0,\n    \"k1\": 1,\n"));
  EXPECT_TRUE(got->ends_with("\"k199999\": 199999\n}"));
}

TEST(IndentJson, NestingAtTheLimitIsIndentedDeeperIsRefused) {
  auto atLimit = indentJson(Nested(1000, "[", "]", "1"));
  ASSERT_TRUE(atLimit);
  EXPECT_NE(atLimit->find(std::string(999 * 4, ' ') + "1\n"), std::string::npos);
  // One level past the limit pins the border; 100000 shows that far deeper input also comes back
  // as an error. Objects and lists count alike.
  for (int depth : {1001, 100000}) {
    for (auto [open, close] : {std::pair{"[", "]"}, std::pair{"{\"a\":", "}"}}) {
      auto deeper = indentJson(Nested(depth, open, close, "1"));
      ASSERT_FALSE(deeper) << depth << open;
      EXPECT_EQ(deeper.error().Error(), "exceeded max depth of 1000 nested objects and lists");
    }
  }
}

// Also shows that an element holding just text stays on one line, that an empty one is printed as
// <b />, and that escaped characters are escaped again on output.
TEST(IndentXml, OneElementPerLineFourSpacesNoDeclaration) {
  struct Case {
    const char* doc;
    const char* want;
  } cases[] = {
      {"<?xml version=\"1.0\"?><CORSConfiguration><CORSRule><AllowedMethod>GET</AllowedMethod>"
       "<AllowedOrigin>*</AllowedOrigin></CORSRule></CORSConfiguration>",
       "<CORSConfiguration>\n    <CORSRule>\n        <AllowedMethod>GET</AllowedMethod>\n"
       "        <AllowedOrigin>*</AllowedOrigin>\n    </CORSRule>\n</CORSConfiguration>"},
      {"<a x=\"1\"><b/><c>t &amp; &lt;u&gt;</c></a>", "<a x=\"1\">\n    <b />\n    <c>t &amp; &lt;u&gt;</c>\n</a>"},
  };
  for (const auto& c : cases) {
    auto got = indentXml(c.doc);
    ASSERT_TRUE(got) << c.doc;
    EXPECT_EQ(*got, c.want) << c.doc;
  }
  // Mismatched tags and a text without a root element are parse errors.
  EXPECT_FALSE(indentXml("<a><b></a>"));
  EXPECT_FALSE(indentXml(""));
}

TEST(IndentXml, NestingAtTheLimitIsIndentedDeeperIsRefused) {
  auto atLimit = indentXml(Nested(1000, "<e>", "</e>", "x"));
  ASSERT_TRUE(atLimit);
  // The root is at depth 0, so the innermost of 1000 elements is at depth 999 and starts after 999
  // * 4 spaces; one more element would reach depth 1000, which is refused.
  EXPECT_NE(atLimit->find(std::string(999 * 4, ' ') + "<e>x</e>\n"), std::string::npos);
  for (int depth : {1001, 100000}) {
    auto deeper = indentXml(Nested(depth, "<e>", "</e>"));
    ASSERT_FALSE(deeper) << depth;
    EXPECT_EQ(deeper.error().Error(), "exceeded max depth of 1000 nested elements");
  }
}

}  // namespace
}  // namespace orvex::storagetool::commands::bucket
