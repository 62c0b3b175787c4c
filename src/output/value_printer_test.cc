/*
 * Checks that a query result printed in pieces has the same bytes as the text built whole, or is
 * refused where it cannot be. Search parses a document and evaluates a query over it, and the
 * first tests hand its value to PrintableAsIs, PrintValue and isEmpty. The later tests start from
 * the text itself: one sets FormatOrPrintOutput against FormatOutput, the last builds long lists
 * and compares PrintProjected in one stretch with the whole text and with many stretches.
 * formatJsonResult and FormatOutput give the reference text, so a change of layout there has to be
 * matched by the printer.
 */
#include "output/value_printer.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "jmespath/document.h"
#include "jmespath/text_projection.h"
#include "output/query_output.h"
#include "util/json_indent.h"

namespace orvex::output {
namespace {

// The value points into the expression (its literals) and the document,
// whose strings point into the text: all three are held, the text on the
// heap so that a move of Found leaves it in place.
struct Found {
  // Members are destroyed in reverse order, so the value goes before the expression and the
  // document it points into, and the text goes last. Keep this order when adding a member.
  std::unique_ptr<const std::string> text;
  std::shared_ptr<const jmespath::Document> doc;
  std::unique_ptr<jmespath::Expression> expr;
  jmespath::Value value;
};

// ASSERT_ macros return without a value and cannot be used in a function that returns Found, hence
// the EXPECT_ checks here.
Found Search(const std::string& text, const std::string& query) {
  Found out;
  out.text = std::make_unique<const std::string>(text);
  // Parses the copy owned by `out`, not the parameter: a caller may pass a temporary, as the tests
  // with `c.doc` do, and the document's strings would outlive it.
  out.doc = jmespath::ParseDocument(*out.text, util::kMaxJsonNesting);
  EXPECT_TRUE(out.doc) << text;
  auto expr = jmespath::Compile(query);
  EXPECT_TRUE(expr) << query;
  // The expression gets its final heap address before the search, so literals the value points to
  // stay in place when Found is returned.
  out.expr = std::make_unique<jmespath::Expression>(*expr);
  auto found = jmespath::SearchValue(*out.expr, out.doc);
  EXPECT_TRUE(found) << query;
  out.value = *found;
  return out;
}

// The printed value must be the whole-text rendering, byte for byte.
TEST(ValuePrinterTest, PrintsAsTheWholeTextPath) {
  // The keys stand unsorted, so a printer that kept document order would fail. The numbers cover
  // spellings that could come out differently: 1.50 with a trailing zero, 1e21 with an exponent,
  // and 18446744073709551615, the largest unsigned 64-bit integer, which no signed one can hold.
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
    // PrintValue requires this, so the test stops here rather than call it on a value it may not
    // print.
    ASSERT_TRUE(PrintableAsIs(found.value)) << query;
    std::ostringstream printed;
    PrintValue(found.value, &printed);
    auto whole = formatJsonResult(found.value.ToJson());
    ASSERT_TRUE(whole) << query;
    // The formatted text has no final line end while PrintValue writes one, so it is added before
    // comparing.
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

// Emptiness is recursive: [[], {"a": ""}] holds only empty parts and counts as empty, while the 1
// in [null, 1] is enough to make that list non-empty. Zero, false and a single blank are values,
// not emptiness.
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
  // One "&" in the second item makes the whole first query unprintable, and the third item lacks
  // "a" and "nested", so projections over them meet nulls.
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
    // A returned text means that nothing was streamed and the caller still has to print it,
    // without a line end; otherwise the stream holds the result with its line end.
    const std::string got = rest ? rest->text + "\n" : printed.str();
    EXPECT_EQ(got, FormatOutput(output, doc).text + "\n") << query;
  }
}

// A list read from the text in stretches on several threads prints what
// one walk prints, or is refused as one walk refuses it; the stretches
// begin at guessed places, some inside an element, which must not count.
TEST(ValuePrinterTest, ListWalkedInStretchesAsInOne) {
  // Builds {"items": [e0, e1, ...]} from n elements. `after` lands behind the closing bracket but
  // inside the object, so it can add further members, such as a second "items".
  auto list = [](int n, const std::function<std::string(int)>& element, const std::string& after = "") {
    std::string text = "{\"items\": [";
    for (int i = 0; i < n; ++i) text += (i ? ", " : "") + element(i);
    return text + "]" + after + "}";
  };
  const std::string plain = list(60, [](int i) { return "{\"a\": " + std::to_string(i) + ", \"b\": \"x\"}"; });
  // A result of some mebibytes, so that a stretch holds several pieces.
  auto large = [&](int escapeAt) {
    return list(30000, [=](int i) {
      // An element takes about 120 bytes, so 30000 of them make some 3.6 million. The changing
      // letter and the running "n" make a lost, doubled or swapped piece visible. With escapeAt -1
      // no index matches and no "<" is placed.
      const std::string a = i == escapeAt ? "<" : std::string(100, static_cast<char>('a' + i % 26));
      return "{\"a\": \"" + a + "\", \"n\": " + std::to_string(i) + "}";
    });
  };
  // `printed` is the outcome expected of one walk as well as of the shared ones, so a case that is
  // false must be refused at each thread count.
  struct Case {
    const char* name;
    std::string text;
    const char* query;
    bool printed;  // from the text, not refused
  } cases[] = {
      {"objects one after another", plain, "items[*].{n: a, b: b}", true},
      {"objects in lists inside each element look like element starts",
       list(40, [](int i) { return "{\"a\": [{\"x\": " + std::to_string(i) + "}, {\"x\": 1}, {\"x\": 2}]}"; }),
       "items[*].a[1]", true},
      {"objects inside elements that cannot be printed, or fail, where the elements do not",
       list(40, [](int i) {
         // A walk that starts by mistake at an inner object would meet abs("x"), which fails, or a
         // "k" that needs an escape. The real elements have a numeric "a" and no "k" of their own,
         // so such a wrong start must not cause a refusal.
         return "{\"a\": " + std::to_string(-i) + ", \"s\": [{\"k\": \"<\", \"a\": \"x\"}, {\"k\": \"&\", \"a\": \"y\"}]}";
       }),
       "items[*].{a: abs(a), k: k}", true},
      {"lists of objects as elements: every guess falls inside an element",
       list(40, [](int i) { return "[{\"a\": " + std::to_string(i) + "}, {\"a\": 0}]"; }), "items[*][0].a", true},
      {"more lists of objects in an element than guesses are tried",
       list(30, [](int i) {
         // Twelve lists of two objects put twelve "}, {" sequences inside a single element, each
         // looking like a border between elements.
         std::string e = "{\"n\": " + std::to_string(i);
         for (int k = 0; k < 12; ++k) e += ", \"l" + std::to_string(k) + "\": [{\"x\": 1}, {\"x\": 2}]";
         return e + "}";
       }),
       "items[*].n", true},
      {"strings that look like element starts",
       list(40, [](int i) { return "{\"s\": \"}, {\", \"n\": " + std::to_string(i) + "}"; }), "items[*].n", true},
      {"white space between elements",
       list(30, [](int i) { return "{\"a\": " + std::to_string(i) + "}\n  \t"; }), "items[*].a", true},
      {"null results in the first stretches",
       list(60, [](int i) { return i < 45 ? std::string("{\"z\": 1}") : "{\"a\": " + std::to_string(i) + "}"; }),
       "items[*].a", true},
      {"only empty results", list(40, [](int) { return std::string("{\"a\": []}"); }), "items[*].a", false},
      {"scalars: no place looks like an element start", list(50, [](int i) { return std::to_string(i); }), "items[*]", true},
      {"an escape needed only in the last element",
       list(60, [](int i) { return std::string(i == 59 ? "{\"a\": \"<\"}" : "{\"a\": \"ok\"}"); }), "items[*].a", false},
      {"an escape needed only in the first element",
       list(60, [](int i) { return std::string(i == 0 ? "{\"a\": \"&\"}" : "{\"a\": \"ok\"}"); }), "items[*].a", false},
      {"a function failing late",
       list(60, [](int i) { return i == 50 ? std::string("{\"a\": \"x\"}") : "{\"a\": -" + std::to_string(i) + "}"; }),
       "items[*].abs(a)", false},
      {"malformed late in the list",
       list(60, [](int i) { return std::string(i == 55 ? "{\"a\": tru}" : "{\"a\": true}"); }), "items[*].a", false},
      {"objects after the list", list(20, [](int i) { return "{\"a\": " + std::to_string(i) + "}"; },
                                      ", \"more\": [{\"a\": 1}, {\"a\": 2}, {\"a\": 3}, {\"a\": 4}, {\"a\": 5}]"),
       "items[*].a", true},
      {"a later list of the same name", list(20, [](int i) { return "{\"a\": " + std::to_string(i) + "}"; },
                                             ", \"items\": [{\"a\": 1}]"),
       "items[*].a", false},
      {"a result held in pieces", large(-1), "items[*].{a: a, n: n}", true},
      {"a result held in pieces, an escape in its middle", large(15000), "items[*].{a: a, n: n}", false},
  };
  for (const auto& c : cases) {
    auto expr = jmespath::Compile(c.query);
    ASSERT_TRUE(expr) << c.name;
    auto projected = jmespath::TextProjection::Of(*expr, c.text, util::kMaxJsonNesting);
    // A projection is expected even for the texts that are refused later, such as the malformed
    // one: the refusal has to come from PrintProjected, which walks the elements.
    ASSERT_TRUE(projected) << c.name;
    std::ostringstream one;
    // One thread and an unreachable minimum size keep the list in a single stretch, which makes
    // this the reference for the shared walks below.
    const bool printed = PrintProjected(*projected, &one, Sharing{1, std::numeric_limits<size_t>::max()});
    EXPECT_EQ(printed, c.printed) << c.name;
    const OutputText whole = FormatOutput(config::Output{"json", c.query, ""}, c.text);
    if (printed) {
      EXPECT_EQ(one.str(), whole.text + "\n") << c.name;
    } else {
      // A refusal must leave the stream untouched, since the caller then prints the whole text to
      // it and any partial output would come twice.
      EXPECT_EQ(one.str(), "") << c.name;
    }
    // A minimum of one byte lets even these short texts be split. With 16 threads up to 64
    // stretches are allowed, more than most of the lists have elements, so stretches without an
    // element of their own are tried too.
    for (size_t threads : {1, 2, 3, 7, 16}) {
      std::ostringstream shared;
      EXPECT_EQ(PrintProjected(*projected, &shared, Sharing{threads, 1}), printed) << c.name << ", " << threads;
      // Compared after refusals too: `one` is then empty, so the shared walk must have written
      // nothing either.
      EXPECT_EQ(shared.str(), one.str()) << c.name << ", " << threads;
    }
  }
}

}  // namespace
}  // namespace orvex::output
