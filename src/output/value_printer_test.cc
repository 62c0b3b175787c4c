#include "output/value_printer.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "jmespath/document.h"
#include "output/query_output.h"
#include "util/json_indent.h"

namespace orvex::output {
namespace {

// The value points into the expression (its literals) and the document,
// whose strings point into the text: all three are held, the text on the
// heap so that a move of Found leaves it in place.
struct Found {
  std::unique_ptr<const std::string> text;
  std::shared_ptr<const jmespath::Document> doc;
  std::unique_ptr<jmespath::Expression> expr;
  jmespath::Value value;
};

Found Search(const std::string& text, const std::string& query) {
  Found out;
  out.text = std::make_unique<const std::string>(text);
  out.doc = jmespath::ParseDocument(*out.text, util::kMaxJsonNesting);
  EXPECT_TRUE(out.doc) << text;
  auto expr = jmespath::Compile(query);
  EXPECT_TRUE(expr) << query;
  out.expr = std::make_unique<jmespath::Expression>(*expr);
  auto found = jmespath::SearchValue(*out.expr, out.doc);
  EXPECT_TRUE(found) << query;
  out.value = *found;
  return out;
}

// The printed value must be the whole-text rendering, byte for byte.
TEST(ValuePrinterTest, PrintsAsTheWholeTextPath) {
  const std::string doc = R"({"servers": [
      {"id": "a1", "name": "web", "zone": "z2", "size": 3, "price": 1.50, "up": true, "gone": null,
       "metadata": {"owner": "ann", "tags": ["x", "y"], "none": [], "empty": {}}},
      {"id": "b2", "name": "db", "zone": "z1", "size": -7, "price": 1e21, "up": false,
       "metadata": {"owner": "bo", "tags": [], "big": 18446744073709551615, "ü": "中文"}}],
    "count": 2, "wide": 0.1})";
  const char* queries[] = {
      "servers[*].{n: name, z: zone, m: metadata.owner}",  // built objects, keys sorted
      "servers",                                           // the document in place
      "servers[0]",
      "servers[*].metadata",
      "sort_by(servers, &name)[:1].id",
      "max_by(servers, &size).name",
      "servers[*].[name, size, price, up, gone]",
      "count",
      "wide",
      "servers[1].metadata.big",
      "servers[1].price",
      "keys(servers[0])",
      "{a: servers[0].metadata.none, b: servers[0].metadata.empty, c: `[[]]`}",
      "servers[?up].metadata.tags",
  };
  for (const char* query : queries) {
    Found found = Search(doc, query);
    ASSERT_TRUE(PrintableAsIs(found.value)) << query;
    std::ostringstream printed;
    PrintValue(found.value, &printed);
    auto whole = formatJsonResult(found.value.ToJson());
    ASSERT_TRUE(whole) << query;
    EXPECT_EQ(printed.str(), whole->text + "\n") << query;
  }
}

// Strings that the encoder escapes, and numbers it cannot write, are left
// to the whole-text path.
TEST(ValuePrinterTest, LeavesEscapesToTheWholeTextPath) {
  struct Case {
    const char* doc;
    bool printable;
  } cases[] = {
      {R"({"v": "plain text, ü 中"})", true},
      {R"({"v": "a \"quote\""})", false},
      {R"({"v": "back\\slash"})", false},
      {R"({"v": "line\nend"})", false},
      {R"({"v": "a < b"})", false},
      {R"({"v": "a & b"})", false},
      {R"({"v": "a > b"})", false},
      {R"({"v": "sep\u2028"})", false},
      {R"({"v": {"k\"ey": 1}})", false},
      {R"({"v": ["ok", ["nested\ttab"]]})", false},
  };
  for (const auto& c : cases) {
    Found found = Search(c.doc, "v");
    EXPECT_EQ(PrintableAsIs(found.value), c.printable) << c.doc;
  }
}

TEST(ValuePrinterTest, EmptyAsTheDecodedCopy) {
  struct Case {
    const char* doc;
    bool empty;
  } cases[] = {
      {R"({"v": null})", true},    {R"({"v": ""})", true},         {R"({"v": []})", true},
      {R"({"v": {}})", true},      {R"({"v": [[], {"a": ""}]})", true}, {R"({"v": 0})", false},
      {R"({"v": false})", false},  {R"({"v": [null, 1]})", false}, {R"({"v": {"a": " "}})", false},
  };
  for (const auto& c : cases) {
    Found found = Search(c.doc, "v");
    EXPECT_EQ(isEmpty(found.value), c.empty) << c.doc;
  }
}

// A run that prints streams the result; its text is the formatted one.
TEST(ValuePrinterTest, PrintingRunMatchesFormatOutput) {
  const std::string doc =
      R"({"items": [{"b": 2, "a": "x", "nested": []}, {"b": 3, "a": "y & z", "nested": {}}, {"b": 4}]})";
  const char* queries[] = {
      "items[*].{q: a, p: b}",  // a projection that needs the whole-text path
      "items[*].b",             // printed one element at a time
      "items[*].{p: b, n: nested}",
      "items[*].nested",        // elements all empty: the decoded answer is asked
      "items[*].missing",       // nothing selected
      "items[0].b[*]",          // a projection of no list
      "items[1]",
      "items[0].a",
  };
  for (const char* query : queries) {
    const config::Output output{"json", query, ""};
    std::ostringstream printed;
    auto rest = FormatOrPrintOutput(output, doc, &printed);
    const std::string got = rest ? rest->text + "\n" : printed.str();
    EXPECT_EQ(got, FormatOutput(output, doc).text + "\n") << query;
  }
}

}  // namespace
}  // namespace orvex::output
