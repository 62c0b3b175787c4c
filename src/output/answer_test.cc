/*
 * Checks that an answer is printed alike whichever reader decoded it and whichever path prints it.
 * The expected text comes from rendering a decoded tree or from rendering the whole output as one
 * string; the fixture's Print sends the same answer through ProcessOutput and captures the stream.
 * Console output is read after each run, so that the messages of two runs can be set against each
 * other. The last test looks at DecodeAnswer alone: which reader it used, and what it says when it
 * fails.
 */
#include "output/answer.h"

#include <gtest/gtest.h>

#include "output/output.h"
#include "output/output_test_support.h"
#include "output/query_output.h"
#include "output/table_output.h"
#include "output/value_lookup.h"
#include "util/json_helpers.h"

namespace orvex::output {
namespace {

class AnswerTest : public OutputTest {
 protected:
  // ProcessOutput has to return true even where rendering reports an error: the listing tests send
  // refused queries through here as well and look for the message on the console.
  std::string Print(std::string_view body, const config::OutputInfo& info) {
    std::ostringstream w;
    EXPECT_TRUE(ProcessOutput(body, info, &w));
    return w.str();
  }
  static config::OutputInfo Query(const char* format, const char* query) {
    config::OutputInfo info = RawInfo();
    info.QueryOutput = std::make_shared<config::Output>(config::Output{format, query, ""});
    return info;
  }
};

// Integers beyond 64 bits are printed with the digits the answer wrote, by
// every renderer and on every path of the JSON printer.
TEST_F(AnswerTest, LongIntegersKeepTheirDigits) {
  // The id has 30 digits and big lies below -2^63 (about -9.2e18), so neither fits a 64-bit
  // integer. Their digits survive only if the text of the number is carried along.
  const std::string body =
      R"({"servers": [{"id": 123456789012345678901234567890, "n": "a"}], "big": -98765432109876543210, "s": "x<y"})";
  const std::string id = "123456789012345678901234567890";
  struct Case {
    const char* name;
    config::OutputInfo info;
    std::string digits;
  } cases[] = {
      {"as received", RawInfo(), id},
      {"JSON filter", RawInfo("servers"), id},
      {"query, printed in pieces", Query("json", "servers[0].id"), id},
      {"query, a projection", Query("json", "servers[*].id"), id},
      {"query, the whole-text path", Query("json", "{i: servers[0].id, s: s}"), id},
      {"query, negative", Query("json", "big"), "-98765432109876543210"},
      {"TSV", Query("tsv", ""), id},
      {"query table", Query("table", "servers"), id},
      {"rows and columns", TableInfo("servers", {"id", "n"}), id},
      {"compared by digits", Query("json", "max_by(servers, &id).id"), id},
  };
  for (const auto& c : cases) {
    const std::string out = Print(body, c.info);
    EXPECT_NE(out.find(c.digits), std::string::npos) << c.name << "\n" << out;
    // An id that went through a double would come out as 1.2345678901234568e+29, so an exponent in
    // the output means that digits were lost.
    EXPECT_EQ(out.find("e+"), std::string::npos) << c.name << "\n" << out;
    Console();
  }
}

// The document read in place and the library's tree of the same answer are
// rendered alike: tables, rows and columns, TSV, queries and the JSON filter.
TEST_F(AnswerTest, DocumentRenderedAsTheTree) {
  // The first answer mixes kinds, has a member missing from some rows and holds
  // 18446744073709551615, the largest unsigned 64-bit integer. The second repeats keys at two
  // levels: the last value wins, so servers is just [{"k": "wins"}] and its first list is gone.
  // The third has a list at its root, so paths that begin with a name have nothing to select from.
  const char* answers[] = {
      R"({"servers": [{"id": "s1", "name": "n1", "size": 2.5, "tags": ["a", "b"], "m": {"o": "u", "k": null}},
                      {"id": "s2", "name": "中文", "size": 18446744073709551615, "tags": [], "m": {}},
                      {"id": "s3", "x-y": true}], "count": 3, "o": {"b": 1, "a": [1, [2, 3]]}})",
      R"({"servers": [{"id": "a", "id": "b", "v": 1}, {"id": "c"}], "servers": [{"k": "last", "k": "wins"}]})",
      R"([{"a": 1, "b": "x"}, {"a": 2, "b": "y"}, 3, "t"])",
  };
  // Many of these paths fit only some of the answers ("count" the first, "[0].a" the third), so
  // misses are compared as well as hits.
  const char* rows[] = {"servers", "servers[0]", "servers[*].id", "o", "count", "servers[0],[1]", "[0].a"};
  const std::vector<std::vector<std::string>> columns[] = {{{"No.", "id"}}, {{"id", "name"}}, {{"k"}}, {{}}};
  const char* queries[] = {"servers", "servers[0]", "o", "servers[*].m", "[*].b", "count", "servers[*].tags"};
  for (const char* answer : answers) {
    auto tree = DecodeJson(answer);
    ASSERT_TRUE(tree) << answer;
    for (const char* r : rows) {
      for (const auto& fields : columns) {
        for (const auto& f : fields) {
          const config::OutputInfo info = TableInfo(r, f);
          auto fromTree = GetTableLines(info, *tree);
          const OutputText fromText = TableOutput(info, answer);
          // Both sides must agree on whether there is a table before the text is compared; this
          // also guards the dereference of fromTree below.
          ASSERT_EQ(fromTree.has_value(), !fromText.err) << answer << " / " << r;
          if (fromTree) {
            EXPECT_EQ(fromText.text, *fromTree) << answer << " / " << r;
          }
        }
      }
      // The filter as the tree's compact encoding gave it.
      auto found = getSpecifiedValueForJson(r, *tree, "cli-json-filter");
      const OutputText filtered = GetFilteredJsonResult(RawInfo(r), answer);
      ASSERT_EQ(found.has_value(), !filtered.err) << answer << " / " << r;
      if (found) {
        // A filter that finds null is expected to print as "{}"; everything else is compared with
        // the encoder's text.
        EXPECT_EQ(filtered.text, found->is_null() ? "{}" : *util::ConvertMapToJsonStr(&*found)) << answer << " / " << r;
      }
    }
    for (const char* q : queries) {
      for (const char* format : {"json", "table", "tsv"}) {
        const config::Output output{format, q, ""};
        // This call is handed the finished tree, while FormatOutput below starts from the text
        // alone and picks its own reader.
        const OutputText fromTree = OutputDataByFormat(output, answer, *tree);
        const OutputText fromText = FormatOutput(output, answer);
        EXPECT_EQ(fromText.text, fromTree.text) << answer << " / " << q << " / " << format;
        // Only the presence of an error is compared, not its wording.
        EXPECT_EQ(fromText.err.has_value(), fromTree.err.has_value()) << answer << " / " << q << " / " << format;
      }
    }
    Console();
  }
}

// Tables and TSV lines printed as they are drawn are the text rendered
// whole, with the line end the printer adds; refusals are printed alike.
TEST_F(AnswerTest, ListingsPrintedAsRendered) {
  std::string many = R"({"servers": [)";
  for (int i = 0; i < 3000; ++i) {
    // The std::string is needed because two character pointers can't be added. A comma goes before
    // every row but the first, so the text begins {"servers": [{"id": "s0", "n": 0, "tags": ["a",
    // "b"]},{"id": "s1", and so on.
    many += (i ? "," : "") + std::string(R"({"id": "s)") + std::to_string(i) + R"(", "n": )" + std::to_string(i) +
            R"(, "tags": ["a", "b"]})";
  }
  many += "]}";
  const std::string answers[] = {many, R"({"servers": [1, "two", [3]], "o": {"k": "v"}})", R"({"servers": []})"};
  for (const auto& answer : answers) {
    for (const char* format : {"table", "tsv"}) {
      for (const char* query : {"", "servers", "o", "servers[0]", "missing"}) {
        const config::OutputInfo info = Query(format, query);
        const OutputText rendered = GetOutputStr(info, answer);
        // Taken before Print runs, so that what rendering wrote to the console is kept apart from
        // what printing writes.
        const std::string renderedConsole = Console();
        const std::string printed = Print(answer, info);
        // The line end is expected in every case, also after a refusal, where rendered.text may
        // hold nothing to print.
        EXPECT_EQ(printed, rendered.text + "\n") << format << " / " << query << " / " << answer.substr(0, 40);
        // GetOutputStr hands an error back in err, whereas printing writes it to the console. The
        // console after Print must therefore hold what rendering wrote there, followed by the
        // message and a line end.
        const std::string want = renderedConsole + (rendered.err ? rendered.err->errMessage + "\n" : "");
        EXPECT_EQ(Console(), want) << format << " / " << query;
      }
    }
  }
  // The rows and columns table, and its refusals.
  for (const auto& answer : answers) {
    for (const char* rows : {"", "servers", "o", "servers[0]", "missing"}) {
      for (const std::vector<std::string>& fields :
           {std::vector<std::string>{"No.", "id", "tags"}, std::vector<std::string>{"k"}, std::vector<std::string>{}}) {
        const config::OutputInfo info = TableInfo(rows, fields);
        const OutputText rendered = GetOutputStr(info, answer);
        const std::string renderedConsole = Console();
        EXPECT_EQ(Print(answer, info), rendered.text + "\n") << rows << " / " << answer.substr(0, 40);
        EXPECT_EQ(Console(), renderedConsole + (rendered.err ? rendered.err->errMessage + "\n" : "")) << rows;
      }
    }
  }
  // A large part kept by the JSON filter is printed as it is re-indented.
  std::string big = R"({"items": [)";
  for (int i = 0; i < 70000; ++i) big += (i ? "," : "") + std::string(R"({"n": "a\u4e2d<)") + std::to_string(i) + "\"}";
  big += "]}";
  for (const char* filter : {"items", "items[0]", "missing"}) {
    const OutputText rendered = GetOutputStr(RawInfo(filter), big);
    const std::string renderedConsole = Console();
    EXPECT_EQ(Print(big, RawInfo(filter)), rendered.text + "\n") << filter;
    EXPECT_EQ(Console(), renderedConsole + (rendered.err ? rendered.err->errMessage + "\n" : "")) << filter;
  }
}

// Tells the two readers apart by document(), which is set only when the text was read in place.
// The nesting case has 1001 brackets, one more than the limit.
TEST_F(AnswerTest, ReadInPlaceOrExplained) {
  struct Case {
    std::string text;
    bool inPlace;
    std::string error;  // "" when it is read
  } cases[] = {
      {R"({"a": [1, 2]})", true, ""},
      {R"({"a": 1, "a": 2})", true, ""},
      {"1" + std::string(400, '0'), false, "number overflow"},  // beyond a double: the library's message
      {"[1,]", false, "parse error"},
      {std::string(1001, '[') + std::string(1001, ']'), false, "exceeded max depth of 1000 nested objects and lists"},
  };
  for (const auto& c : cases) {
    auto answer = DecodeAnswer(c.text);
    if (!c.error.empty()) {
      ASSERT_FALSE(answer) << c.text.substr(0, 30);
      // Only the start is compared, as the library's messages go on with details such as the
      // position. They can start with "parse error" because DecodeSax has cut off the exception
      // id.
      EXPECT_EQ(answer.error().substr(0, c.error.size()), c.error) << c.text.substr(0, 30);
      continue;
    }
    ASSERT_TRUE(answer) << c.text.substr(0, 30);
    EXPECT_EQ(answer->document() != nullptr, c.inPlace) << c.text.substr(0, 30);
    EXPECT_EQ(answer->root().ToJson(), DecodeJson(c.text).value()) << c.text.substr(0, 30);
  }
}

}  // namespace
}  // namespace orvex::output
