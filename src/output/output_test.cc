/*
 * Checks what an answer looks like once printed, and which warnings go with it, for the raw, table
 * and query renderers. Most tests pass a body and an OutputInfo through ProcessOutput into a
 * string stream, then compare that text and, separately, the console, where warnings and debug
 * traces go. Where a tag or an error has to be seen before printing, GetOutputStr is called
 * instead and its OutputText inspected. Others compare two routes to the same text, streamed and
 * encoded, or go in through the configuration layer.
 */
#include "output/output.h"

#include <gtest/gtest.h>

#include "config/config_json.h"
#include "config/output_info.h"
#include "output/output_test_support.h"
#include "output/release.h"
#include "util/json_indent.h"

namespace orvex::output {
namespace {

class ProcessOutputTest : public OutputTest {
 protected:
  // What ProcessOutput wrote to the writer; the console is in Console().
  std::string Print(std::string_view body, const config::OutputInfo& info) {
    std::ostringstream w;
    // A rendering error still counts as success here: ProcessOutput fails only for lack of memory,
    // so cases with a bad filter pass this check as well.
    EXPECT_TRUE(ProcessOutput(body, info, &w));
    return w.str();
  }
};

TEST_F(ProcessOutputTest, RawJson) {
  struct Case {
    const char* name;
    std::string body;
    std::string want;
  } cases[] = {
      {"empty prints nothing", "", ""},
      {"re-indented, order kept", R"({"b":[],"a":{}})", "{\n  \"b\": [],\n  \"a\": {}\n}\n"},
      {"trailing line end kept", "{\"a\":1}\n", "{\n  \"a\": 1\n}\n\n"},
      {"han escapes", R"({"n":"\u4e2d\u6587"})", "{\n  \"n\": \"中文\"\n}\n"},
      {"surrogate pair unchanged", R"({"e":"\ud83d\ude00\u4e2d"})", "{\n  \"e\": \"\\ud83d\\ude00\\u4e2d\"\n}\n"},
      {"escaped backslash before u0041", R"({"a":"\\u0041"})", "{\n  \"a\": \"\\A\"\n}\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Print(c.body, RawInfo()), c.want) << c.name;
    EXPECT_EQ(Console(), "") << c.name;
  }
}

// A filtered part comes out with its keys sorted, y before z, unlike the unfiltered answer, which
// keeps its order. A null that is found prints as {}, while a missing key or a malformed filter
// falls back to the whole answer with a warning.
TEST_F(ProcessOutputTest, JsonFilter) {
  struct Case {
    const char* filter;
    const char* body;
    const char* want;
    const char* console;
  } cases[] = {
      {"a.b", R"({"a":{"b":[1,2]}})", "[\n  1,\n  2\n]\n", ""},
      // Encoded as \u003c, shown as the character again.
      {"a", R"({"a":{"z":1,"y":"<"}})", "{\n  \"y\": \"<\",\n  \"z\": 1\n}\n", ""},
      {"x-y", R"({"x-y":null})", "{}\n", ""},
      {"missing", R"({"a":1})", "{\n  \"a\": 1\n}\n",
       "The JMESPath query on JSON results failed. Original results will be output as is. Cause: In parameter "
       "cli-json-filter, missing is null.\n"},
      {"a[0", R"({"a":1})", "{\n  \"a\": 1\n}\n",
       "The JMESPath query on JSON results failed. Original results will be output as is. Cause: Parameter "
       "cli-json-filter is missing ']'.\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Print(c.body, RawInfo(c.filter)), c.want) << c.filter;
    EXPECT_EQ(Console(), c.console) << c.filter;
  }
}

// The part the filter keeps is printed straight from the decoded answer
// where it needs no escape: the same bytes as the encoded text re-indented.
TEST_F(ProcessOutputTest, JsonFilterPrintedAsTheEncodedText) {
  std::string large = R"({"s": [)";
  // Grown past kLargeAnswerBytes, the size from which Render streams an encoded part instead of
  // building its indented text. The filter t then picks one short text out of the same large
  // answer.
  for (int i = 0; large.size() < kLargeAnswerBytes + 1000; ++i) {
    large += (i ? "," : "") + std::string(R"({"z": )") + std::to_string(i) + R"(, "a": "中", "m": {"q": [], "p": {}}})";
  }
  large += R"(], "t": "<"})";
  const struct {
    const char* filter;
    std::string body;
  } cases[] = {
      {"a", R"({"a": {"z": 1, "b": [2.50, 1e3, -0, 18446744073709551615, 123456789012345678901234567890], "c": {}}})"},
      {"a", R"({"a": [[], {}, [[]], "中文", true, false, null, {"y": {"x": 1}, "b": null}]})"},
      {"a", R"({"a": "text"})"},
      {"a", R"({"a": 0.1})"},
      {"a", R"({"a": {"k\"q": 1}})"},  // an escaped key: the encoded path
      {"s", large},
      {"t", large},
  };
  for (const auto& c : cases) {
    const config::OutputInfo info = RawInfo(c.filter);
    std::ostringstream whole;
    // JsonOutput gives FilteredJson no writer, so it always encodes the part; that makes it the
    // reference for ProcessOutput, which may print the decoded value directly.
    PrintOutputText(JsonOutput(info, c.body), &whole);
    const std::string wholeConsole = Console();
    EXPECT_EQ(Print(c.body, info), whole.str()) << c.body.substr(0, 80);
    EXPECT_EQ(Console(), wholeConsole) << c.body.substr(0, 80);
  }
}

TEST_F(ProcessOutputTest, NotJson) {
  EXPECT_EQ(Print("<html>busy</html>", RawInfo()), "<html>busy</html>\n");
  std::string console = Console();
  EXPECT_EQ(console.rfind("The json data cannot be formatted and will be output as is. Cause: ", 0), 0u) << console;
  // One line end means one warning, even if Render tries to stream the text before it falls back
  // to formatting it.
  EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1);

  // With a filter the reason comes first, then the formatting warning.
  EXPECT_EQ(Print("<html>busy</html>", RawInfo("a")), "<html>busy</html>\n");
  console = Console();
  const size_t known = console.find("The JSON result will be output as is. json output error. Cause: ");
  const size_t format = console.find("The json data cannot be formatted");
  // The decoding failure travels as the error and the formatting warning as a note, and
  // PrintOutputText prints the error first. Position 0 also needs Console() to hold nothing left
  // from the first Print.
  EXPECT_EQ(known, 0u) << console;
  EXPECT_NE(format, std::string::npos) << console;
  EXPECT_LT(known, format);
}

TEST_F(ProcessOutputTest, ErrorsPrintedOnlyWhileWarningsAreOn) {
  common::WarnMode = false;
  // Only the console falls silent: the fallback to the whole answer still reaches the writer.
  EXPECT_EQ(Print(R"({"a":1})", RawInfo("missing")), "{\n  \"a\": 1\n}\n");
  EXPECT_EQ(Console(), "");
}

TEST_F(ProcessOutputTest, UnsupportedFormat) {
  config::OutputInfo info = RawInfo();
  info.OutputFormat = "xml";
  const OutputText out = GetOutputStr(info, R"({"a":1})");
  EXPECT_EQ(out.text, R"({"a":1})");
  ASSERT_TRUE(out.err);
  // GetErrorMessage carries the tag; the console line checked below is errMessage, which has none.
  EXPECT_EQ(out.err->GetErrorMessage(), "[CLI_ERROR]xml output mode is not supported.");
  // The text stays on one line because an unknown format returns it without re-indenting.
  EXPECT_EQ(Print(R"({"a":1})", info), "{\"a\":1}\n");
  EXPECT_EQ(Console(), "xml output mode is not supported.\n");
}

TEST_F(ProcessOutputTest, ChoosesTheRenderer) {
  config::OutputInfo table = RawInfo("items");
  table.OutputFormat = "table";
  table.Fields = {"No.", "id"};
  EXPECT_EQ(Print(R"({"items":[{"id":"a"}]})", table), "+---+---+\n|No.|Id |\n+---+---+\n| 1 | a |\n+---+---+\n\n");

  config::OutputInfo query = table;  // the query options alone decide
  query.QueryOutput = std::make_shared<config::Output>(config::Output{"tsv", "items", ""});
  // The table format, fields and filter are still set in the copy, yet no border or header
  // appears, since Render takes the table branch only without a QueryOutput.
  EXPECT_EQ(Print(R"({"items":[{"id":"a"}]})", query), "a\n\n");
}

TEST_F(ProcessOutputTest, DebugTraces) {
  common::DebugFlag = true;
  // The filter is needed for the trace: FilteredJson returns before decoding when there is none,
  // and it is the failed decoding that is traced.
  Print("not json", RawInfo("a"));
  EXPECT_NE(Console().find("[debug info] "), std::string::npos);
}

TEST_F(ProcessOutputTest, ConfigureOutputGoesThroughTheFormatter) {
  std::ostringstream w;
  // This reaches the formatter through RenderForConfig, which output.cc registers during static
  // initialisation. The zero kept in 1.50 shows that the number is not read and printed anew.
  config::configCmdOutput(common::InputParams{}, w, R"({"n": 1.50})");
  EXPECT_EQ(w.str(), "{\n  \"n\": 1.50\n}\n");
}

// A value written straight away prints as its compact rendering does,
// shown as it is or through a query: escapes turned into characters, texts
// whose escapes cannot all be turned kept as they are.
TEST_F(ProcessOutputTest, ConfigureValuesWrittenStraightAwayPrintAsTheirRendering) {
  const common::InputParams query{{"cli-query", common::MakeInputParam("name")}};
  // The fourth and fifth values hold a real backslash followed by u0041 or ud800, so their JSON
  // has an escaped backslash there, not a character escape. The last ends in a control character,
  // which JSON must escape.
  for (const std::string value : {"plain", "a<b>&c", "tab\there", "\\u0041 literal", "\\ud800 half",
                                  "\xe4\xb8\xad\x01"}) {
    for (const common::InputParams& params : {common::InputParams{}, query}) {
      config::ojson tree = {{"name", value}, {"list", config::ojson::array()}};
      std::ostringstream rendered, written;
      config::configCmdOutput(params, rendered, config::RenderCompact(tree));
      // The callback has to write the same members in the same order as the tree, name then list,
      // because the outputs are compared byte for byte.
      config::configCmdOutput(params, written, [&](config::JsonTextWriter& w) {
        w.BeginObject();
        w.Key("name");
        w.String(value);
        w.Key("list");
        w.BeginArray();
        w.EndArray();
        w.EndObject();
      });
      EXPECT_EQ(written.str(), rendered.str()) << value << (params.empty() ? "" : " (query)");
      // Two empty outputs would compare equal, so this makes sure something was printed.
      EXPECT_FALSE(written.str().empty()) << value;
    }
  }
}

}  // namespace
}  // namespace orvex::output

namespace orvex::output {
namespace {

// Nesting at the decoder's bound goes through every renderer without
// exhausting the stack; one level more is shown as received.
TEST_F(ProcessOutputTest, DeepNesting) {
  const int depth = util::kMaxJsonNesting;
  // The innermost value is a string, so the brackets alone make up the nesting, exactly
  // kMaxJsonNesting levels.
  const std::string deep = std::string(depth, '[') + "\"x\"" + std::string(depth, ']');
  for (const char* format : {"json", "table", "tsv"}) {
    config::OutputInfo info = RawInfo();
    info.QueryOutput = std::make_shared<config::Output>(config::Output{format, "[0]", ""});
    const OutputText out = GetOutputStr(info, deep);
    // The streamed message is evaluated only when the check fails, that is when err is set, so an
    // empty err is not dereferenced.
    EXPECT_FALSE(out.err) << format << ": " << out.err->errMessage;
    EXPECT_FALSE(out.text.empty()) << format;
  }
  // One more pair of brackets makes kMaxJsonNesting + 1 levels. The query [0] would strip one, but
  // the bound applies to the answer as it is decoded, before the query runs.
  const std::string deeper = "[" + deep + "]";
  config::OutputInfo info = RawInfo();
  info.QueryOutput = std::make_shared<config::Output>(config::Output{"json", "[0]", ""});
  const OutputText out = GetOutputStr(info, deeper);
  ASSERT_TRUE(out.err);
  EXPECT_EQ(out.text, deeper);
}

}  // namespace
}  // namespace orvex::output
