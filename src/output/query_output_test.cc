/*
 * Checks how an answer's text becomes JSON, table or TSV output, and what is shown when that
 * fails. The first tests run answers through FormatOutput and compare the text, the error and the
 * notes with literals. The later ones compare two routes that must agree: an answer handed over
 * decoded against one read from its text, and a result printed to a stream as it is laid out
 * against one returned whole. The fixture sends the console to a buffer, which is how warnings can
 * be compared as well.
 */
#include "output/query_output.h"

#include <gtest/gtest.h>

#include "jmespath/text_projection.h"
#include "output/output.h"
#include "output/output_test_support.h"
#include "output/value_printer.h"
#include "util/json_indent.h"

namespace orvex::output {
namespace {

// Adds only a suite name. SetUp runs before each test, so each one starts at a width of 120 and a
// test that narrows the console does not affect the next.
class QueryOutputTest : public OutputTest {};

// The TSV cases pin the rules of TsvLines. Members are taken in key order, so {"n": 2, "id": "x"}
// gives x before 2, and the tab after the last field is dropped. A lone scalar keeps its tab,
// hence "t\t\n". In {"o": {"p": {"q": 1}}} the levels above q have no scalars and give no line,
// and each nested object gets its own key as the prefix, so P appears but O does not.
TEST_F(QueryOutputTest, Renders) {
  struct Case {
    const char* name;
    // Format, query and row-number option, in this order. An empty query means the whole answer.
    config::Output output;
    const char* json;
    // Tables and TSV lines carry their own final line end, JSON carries none. The further line end
    // that a printing run adds is not part of the returned text.
    const char* want;
  } cases[] = {
      {"json without query keeps the answer's spelling", {"json", "", ""}, R"({"b": 1.50, "a": [] })",
       "{\n  \"b\": 1.50,\n  \"a\": []\n}"},
      {"json query re-encodes with sorted keys", {"json", "a", ""}, R"({"a": {"z": 1, "y": "\u4e2d"}})",
       "{\n  \"y\": \"中\",\n  \"z\": 1\n}"},
      {"json query of a text, as the waiter compares it", {"json", "status", ""}, R"({"status": "ACTIVE"})",
       "\"ACTIVE\""},
      {"json query keeps an integer's digits", {"json", "n", ""}, R"({"n": 12345678901234567890})",
       "12345678901234567890"},
      {"json query of a fraction", {"json", "n", ""}, R"({"n": 0.1})", "0.1"},
      {"tsv keeps integers", {"tsv", "servers", ""}, R"({"servers": [{"id": 1234567, "big": 1234567890123456789}]})",
       "1234567890123456789\t1234567\n"},
      {"json query with a dashed key", {"json", "instance-ids", ""}, R"({"instance-ids": [1]})", "[\n  1\n]"},
      {"table of an object", {"table", "", ""}, R"({"b": "x", "a": 1})",
       "+---+---+---+\n"
       "|No.| A | B |\n"
       "+---+---+---+\n"
       "| 1 | 1 | x |\n"
       "+---+---+---+\n"},
      {"table without row numbers", {"table", "", "false"}, R"({"a": 1})",
       "+---+\n"
       "| A |\n"
       "+---+\n"
       "| 1 |\n"
       "+---+\n"},
      {"table of objects: columns of the first", {"table", "", "True"}, R"([{"id": "a"}, {"id": "bb", "x": 1}])",
       "+---+---+\n"
       "|No.|Id |\n"
       "+---+---+\n"
       "| 1 | a |\n"
       "+---+---+\n"
       "| 2 |bb |\n"
       "+---+---+\n"},
      {"table of texts", {"table", "", ""}, R"(["a", "bbbb"])",
       "+----+\n"
       "| a  |\n"
       "+----+\n"
       "|bbbb|\n"
       "+----+\n"},
      {"table of a mixed list", {"table", "", ""}, R"(["a", 1])",
       "+---+---+\n"
       "| a | 1 |\n"
       "+---+---+\n"},
      {"table of lists", {"table", "", ""}, R"([[1, 2], [3]])",
       "+---+---+\n"
       "| 1 | 2 |\n"
       "+---+---+\n"
       "| 3 |   |\n"
       "+---+---+\n"},
      {"table of a single value", {"table", "a.b", ""}, R"({"a": {"b": "value"}})",
       "+---+-----+\n"
       "|No.|  B  |\n"
       "+---+-----+\n"
       "| 1 |value|\n"
       "+---+-----+\n"},
      {"table keeps integers", {"table", "servers", "false"}, R"({"servers": [{"id": 1234567}]})",
       "+-------+\n"
       "|  Id   |\n"
       "+-------+\n"
       "|1234567|\n"
       "+-------+\n"},
      {"tsv of an object", {"tsv", "", ""}, R"({"n": 2, "id": "x"})", "x\t2\n"},
      {"tsv of a list of objects", {"tsv", "", ""}, R"([{"a": 1}, {"a": 2}])", "1\n2\n"},
      {"tsv of a text", {"tsv", "title", ""}, R"({"title": "t"})", "t\t\n"},
      {"tsv nested lists", {"tsv", "", ""}, R"({"id": "x", "tags": [{"key": "k1"}, {"key": "k2"}]})",
       "x\nTAGS\tk1\nTAGS\tk2\n"},
      {"tsv null member", {"tsv", "", ""}, R"({"a": null, "b": "y"})", "\ty\n"},
      {"tsv prefix not carried deeper", {"tsv", "", ""}, R"({"o": {"p": {"q": 1}}})", "P\t1\n"},
      {"tsv list of texts", {"tsv", "", ""}, R"(["a", "b"])", "a\tb\n"},
      {"tsv ignores the row-number option", {"tsv", "", "maybe"}, R"({"a": 1})", "1\n"},
  };
  for (const auto& c : cases) {
    const OutputText out = FormatOutput(c.output, c.json);
    // The streamed operands are evaluated only when the expectation fails, that is when err holds
    // a value, so reading err->errMessage here never touches an empty optional.
    EXPECT_FALSE(out.err) << c.name << ": " << out.err->errMessage;
    EXPECT_EQ(out.text, c.want) << c.name;
  }
}

// Covers the stages that can refuse a result: decoding ("not json"), the query (items[0,1]), the
// empty check and the table options. IsEmptyResult treats an empty list, object or string and null
// alike; the query "missing" finds null. The number 0 or the value false would not count as empty.
TEST_F(QueryOutputTest, FailuresKeepTheAnswer) {
  const std::string noData =
      "The JMESPath query on JSON results failed. Original results will be output as is. Cause: No data to print.";
  struct Case {
    config::Output output;
    const char* json;
    std::string want;
    // The whole answer, not the part the query found: indented where it is JSON, unchanged where
    // it is not.
    const char* text;
  } cases[] = {
      {{"json", "e", ""}, R"({"e":[]})", noData, "{\n  \"e\": []\n}"},
      {{"json", "e", ""}, R"({"e":{}})", noData, "{\n  \"e\": {}\n}"},
      {{"table", "e", ""}, R"({"e":""})", noData, "{\n  \"e\": \"\"\n}"},
      {{"tsv", "missing", ""}, R"({"e":1})", noData, "{\n  \"e\": 1\n}"},
      {{"json", "items[0,1]", ""}, R"({"e":1})",
       "The JMESPath query on JSON results failed. Original results will be output as is. Cause: The value of "
       "cli-query is incorrect.",
       "{\n  \"e\": 1\n}"},
      {{"table", "", "maybe"}, R"({"e":1})",
       "The JSON result will be output as is. table output error. Cause: The value of bool parameter "
       "cli-output-num is invalid.",
       "{\n  \"e\": 1\n}"},
      {{"tsv", "", ""}, "not json", "The JSON result will be output as is. Cause: tsv output error.", "not json"},
  };
  for (const auto& c : cases) {
    const OutputText out = FormatOutput(c.output, c.json);
    // Must be an ASSERT, because the next lines dereference err. A failure here leaves the test
    // and skips the remaining cases.
    ASSERT_TRUE(out.err) << c.json;
    EXPECT_EQ(out.err->errMessage, c.want) << c.json;
    EXPECT_EQ(out.err->errTag, common::ErrTag::Use) << c.json;
    EXPECT_EQ(out.text, c.text) << c.json;
  }
}

// The raw literal holds two backslashes, which decode to one. The result is encoded with that
// single backslash, and \d is no JSON escape, so the indenting step reports a warning that
// formatJsonResult turns into a note.
TEST_F(QueryOutputTest, QueryResultThatIsNoLongerJson) {
  // The halved backslash of C:\dir leaves text that cannot be re-indented.
  const OutputText out = FormatOutput({"json", "p", ""}, R"({"p": "C:\\dir"})");
  // A note is not a failure: err stays empty and the text is still the query's result, not the
  // original answer.
  EXPECT_FALSE(out.err);
  EXPECT_EQ(out.text, "\"C:\\dir\"");
  ASSERT_EQ(out.notes.size(), 1u);
}

// The value returned is the list of leading header cells: "No." when rows are numbered, nothing
// when they are not. An empty option counts as true.
TEST_F(QueryOutputTest, RowNumberSpellings) {
  for (const char* t : {"", "1", "t", "T", "TRUE", "true", "True"}) {
    EXPECT_EQ(handleRowNumber({"table", "", t}).value(), std::vector<std::string>{"No."}) << t;
  }
  for (const char* f : {"0", "f", "F", "FALSE", "false", "False"}) {
    EXPECT_TRUE(handleRowNumber({"table", "", f}).value().empty()) << f;
  }
  // Spellings are matched exactly: mixed case such as tRUE is refused and surrounding blanks are
  // not trimmed.
  for (const char* bad : {"yes", "tRUE", " true"}) {
    auto r = handleRowNumber({"table", "", bad});
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error().errMessage, "The value of bool parameter cli-output-num is invalid.") << bad;
  }
}

// The header "No." is already three wide, so row numbers up to 999 fit below it. 1000 is the first
// that widens the column, from three dashes to four.
TEST_F(QueryOutputTest, RowNumberWidthFromCount) {
  for (int n : {999, 1000}) {
    const std::string json = ObjectList(n);
    const OutputText out = FormatOutput({"table", "", ""}, json);
    // Without this check a failure would show up only as a confusing mismatch, since the text
    // would then be the answer itself and its first line no table border.
    ASSERT_FALSE(out.err) << n;
    EXPECT_EQ(out.text.substr(0, out.text.find('\n')), n == 1000 ? "+----+---+" : "+---+---+") << n;
  }
}

// Laid out like the tables in Renders, the number column and three one-letter columns would take 4
// * 3 cells plus 5 borders, 17 in all, against a width of 10.
TEST_F(QueryOutputTest, TooNarrowConsole) {
  SetWidth(10);
  const OutputText out = FormatOutput({"table", "", ""}, R"({"a": 1, "b": 2, "c": 3})");
  ASSERT_TRUE(out.err);
  EXPECT_EQ(out.err->errMessage, "The JSON result will be output as is. table output error. Cause: Too many columns.");
}

}  // namespace
}  // namespace orvex::output

namespace orvex::output {
namespace {

// TSV read in place gives the lines of the decoded answer; an answer with a
// repeated key is read decoded (its last value wins).
TEST_F(QueryOutputTest, TsvInPlaceAsDecoded) {
  // The keys beyond ASCII go through ToUpper when they become line prefixes. The other values mix
  // scalars, nulls, empty containers and nested lists, so both the field and the nested branch of
  // TsvLines are used.
  const char* answers[] = {
      R"({"zeta": [[1, 2.5], ["x", null]], "äb": {"ñ": {"k": true}}, "big": 18446744073709551615,
          "items": [{"b": "2", "a": {"c": [3]}}, {"b": null}], "e": [], "o": {}})",
      R"([1, "two", [3, [4]], {"k": "v"}])",
      R"({"a": 1, "a": {"b": 2}})",
  };
  for (const char* answer : answers) {
    // The empty query takes the branch without a lookup, while "@" selects the same whole answer
    // through the query code. Some pairs find nothing, such as "items" on a list; there both
    // routes must fail, which is why err is compared too.
    for (const char* query : {"", "items", "zeta[0]", "@"}) {
      const config::Output output{"tsv", query, ""};
      auto decoded = DecodeJson(answer);
      ASSERT_TRUE(decoded) << answer;
      // The overload for a decoded tree skips DecodeAnswer, so the expected text does not depend
      // on how FormatOutput chooses to read the answer.
      const OutputText want = OutputDataByFormat(output, answer, *decoded);
      const OutputText got = FormatOutput(output, answer);
      EXPECT_EQ(got.text, want.text) << answer << " / " << query;
      EXPECT_EQ(got.err.has_value(), want.err.has_value()) << answer << " / " << query;
    }
  }
  // A literal, because two routes that both kept the first value would still agree above. The last
  // value {"b": 2} wins: the top level has no scalar and gives no line, then the nested object
  // gives the prefix A, a tab and 2.
  EXPECT_EQ(FormatOutput(config::Output{"tsv", "", ""}, R"({"a": 1, "a": {"b": 2}})").text, "A\t2\n");
}

}  // namespace
}  // namespace orvex::output

namespace orvex::output {
namespace {

// What the user is shown of a query: standard output, then the warnings.
struct Shown {
  std::string out, warnings;
  bool operator==(const Shown&) const = default;
  // PrintToString quotes the text and escapes tabs and line ends, so a mismatch in white space is
  // visible in the failure message.
  friend std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << "out: " << testing::PrintToString(s.out) << " warnings: " << testing::PrintToString(s.warnings);
  }
};

class ProjectedFromTextTest : public QueryOutputTest {
 protected:
  // Printed as the program prints a JSON query (a list projected from the
  // text where it can be), or through the whole-text path.
  Shown Show(const config::Output& output, const std::string& text, bool printed) {
    std::ostringstream w;
    // An empty optional means the result is already in w with its line end. Printing it again
    // below would double it, so only a returned rendering goes to PrintOutputText.
    std::optional<OutputText> out = printed ? FormatOrPrintOutput(output, text, &w) : FormatOutput(output, text);
    if (out) PrintOutputText(*out, &w);
    // Console() also empties the buffer. Otherwise the warnings of one call would show up in the
    // next, and the two sides of a comparison would differ.
    return Shown{w.str(), Console()};
  }
};

// A list projected from the answer's text, one element at a time, shows
// what the whole-text path shows, byte for byte; where the text does not
// read as one document (or needs escapes) it falls back to that path.
TEST_F(ProjectedFromTextTest, ShowsWhatTheWholeAnswerShows) {
  // 997 lists and one object are 998 levels. The enclosing object and its items list make 1000,
  // which is still accepted; the case beyond the limit adds one more list and reaches 1001.
  const std::string deepest = std::string(997, '[') + "{\"a\": 1}" + std::string(997, ']');
  // A result of some mebibytes, held in several pieces until it is whole.
  std::string many = "{\"items\": [";
  // The letter and the number change from element to element, so a piece that is lost, repeated or
  // out of order changes the output.
  for (int i = 0; i < 30000; ++i) {
    many += (i ? ", {\"a\": \"" : "{\"a\": \"") + std::string(40, 'a' + i % 26) + "\", \"n\": " +
            std::to_string(i) + "}";
  }
  // Copied before the list is closed below, so that one more element can follow. Its "<" needs an
  // escape, which comes to light only after 30000 elements have been accepted.
  const std::string manyThenEscape = many + ", {\"a\": \"<\"}]}";
  many += "]}";
  struct Case {
    const char* name;
    std::string text;
    const char* query;
    bool fromText;  // printed from the text, not the whole-text path
  } cases[] = {
      {"integers beyond 64 bits and floats",
       R"({"items": [{"a": 123456789012345678901234567890, "b": {"c": 1.5e3}},
                     {"a": -0.0, "b": {"c": 18446744073709551616}}, {"a": 0.1}]})",
       "items[*].{a: a, c: b.c}", true},
      {"unicode kept, an escape decoded to a plain letter",
       "{\"items\": [{\"a\": \"\xe4\xb8\xad\xe6\x96\x87\"}, {\"a\": \"\\u0041\"}]}", "items[*].a", true},
      {"a quote needs an escape", R"({"items": [{"a": "q\"uote"}, {"a": "b"}]})", "items[*].a", false},
      {"characters written as escapes", R"({"items": [{"a": "<&>"}]})", "items[*].a", false},
      {"a key written with an escape, deep in an element", R"({"items": [{"a": {"b": [{"<k>": 1}]}}]})", "items[*].a",
       false},
      {"an escape in a list in an element", R"({"items": [{"a": [1, "q\"x"]}]})", "items[*].a", false},
      {"an escape only in a later element", R"({"items": [{"a": "ok"}, {"a": {"k": 1}}, {"a": "\u2028"}]})",
       "items[*].a", false},
      {"invalid UTF-8 in an element", "{\"items\": [{\"a\": \"\xff\"}]}", "items[*].a", false},
      {"invalid UTF-8 beside the list", "{\"x\": \"\xfe\", \"items\": [{\"a\": 1}]}", "items[*].a", false},
      {"empty list", R"({"items": []})", "items[*].a", false},
      {"only null results", R"({"items": [{"z": 1}, 2]})", "items[*].a", false},
      {"empty containers", R"({"items": [{"a": {}, "b": {"c": []}, "d": 1}, {"a": [], "b": {"c": {}}}]})",
       "items[*].{a: a, c: b.c, d: d}", true},
      {"only empty results", R"({"items": [{"a": {}}, {"a": []}]})", "items[*].a", false},
      {"scalars and whole elements", R"({"items": [1, "x", null, true, {"k": [1, {"j": false}]}]})", "items[*]", true},
      {"nesting at the limit", "{\"items\": [" + deepest + "]}", "items[*]", true},
      {"a result held in pieces", many, "items[*].{a: a, n: n}", true},
      {"a result held in pieces, an escape at its end", manyThenEscape, "items[*].{a: a, n: n}", false},
      {"nesting beyond the limit", "{\"items\": [[" + deepest + "]]}", "items[*]", false},
      {"a repeated list, the last wins", R"({"items": [{"a": 1}], "items": [{"a": 2}]})", "items[*].a", false},
      {"a key repeated in an element, then in none", R"({"items": [{"a": 1, "a": 2}, {"a": 3}, {"b": 1, "a": 4}]})",
       "items[*].a", true},
      {"keys of a hash printed sorted", R"({"items": [{"a": 1, "b": "x"}, {"a": 2}]})",
       "items[*].{z: a, m: b, b: a, a: b, n: a}", true},
      {"malformed after the list", R"({"items": [{"a": 1}], "x": tru})", "items[*].a", false},
      {"malformed before the list", R"({"x": [1 2], "items": [{"a": 1}]})", "items[*].a", false},
      {"trailing comma in the list", R"({"items": [{"a": 1},]})", "items[*].a", false},
      {"text after the answer", R"({"items": [{"a": 1}]} x)", "items[*].a", false},
      {"a key with an escape", R"({"it\u0065ms": [{"a": 1}]})", "items[*].a", false},
      {"no list there", R"({"items": {"a": 1}})", "items[*].a", false},
      {"a nested list, not projected at the root", R"({"x": 1, "a": {"y": [2], "b": [{"x": 1}, {"x": "y"}]}})", "a.b[*].x", false},
      {"white space everywhere", "\n {\n\"items\" :\t[ {\"a\" : 1 } , {\"a\":2}\n]\n, \"n\" : 2}\n", "items[*].a",
       true},
      {"a failing function", R"({"items": [{"a": 1}, {"a": "x"}]})", "items[*].abs(a)", false},
      {"functions over the strings of each element",
       R"({"items": [{"a": "xa", "b": ["p", "q"]}, {"a": "bbb", "b": ["r"]}, {"a": "\u00e9", "b": []}]})",
       "items[*].{c: contains(a, 'x'), l: length(a), j: join(',', b), m: max(b), u: to_string(a), e: a == 'bbb'}", true},
  };
  for (const auto& c : cases) {
    const config::Output output{"json", c.query, ""};
    // Compares standard output and warnings together, so for a query that fails the error shown
    // must be the same on both routes too.
    EXPECT_EQ(Show(output, c.text, true), Show(output, c.text, false)) << c.name;
    // The comparison above would also pass if the text were never projected, since the fallback
    // gives the same output. The projection is therefore run directly to pin which answers it
    // accepts. A false fromText says only that this route declines; a printing run may still print
    // from the decoded value.
    auto compiled = jmespath::Compile(c.query);
    ASSERT_TRUE(compiled) << c.name;
    auto projected = jmespath::TextProjection::Of(*compiled, c.text, util::kMaxJsonNesting);
    std::ostringstream w;
    EXPECT_EQ(projected && PrintProjected(*projected, &w), c.fromText) << c.name;
    if (!c.fromText) {
      // A declined projection must leave the stream untouched, even when the obstacle is in the
      // last element. Format goes on to the whole-text path with the same stream, so anything
      // already written would appear ahead of the full result.
      EXPECT_EQ(w.str(), "") << c.name;
    }
  }
}

}  // namespace
}  // namespace orvex::output
