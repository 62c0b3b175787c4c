/*
 * Runs whole tables and their error messages through the public entry points, with the console
 * width under the control of the fixture. Most cases decode a small JSON text and compare the
 * drawn table exactly; the error cases compare the message and its tag. The last two go through
 * TableOutput instead, to show what is left of the answer when no table can be drawn.
 */
#include "output/table_output.h"

#include <gtest/gtest.h>

#include "output/output_test_support.h"

namespace orvex::output {
namespace {

// Covers the row kinds in one answer: a list of objects, a list of plain values and a single
// value. The key extra sits only in the second server, so columns completed from the first element
// must not show it.
constexpr const char* kServers = R"({"servers": [
  {"id": "a", "name": "web"}, {"id": "b", "name": "db", "extra": 1}, {"id": "c", "name": "mq"}],
  "names": ["alpha", "b"], "title": "t"})";

class TableOutputTest : public OutputTest {
 protected:
  common::Result<std::string> Render(const config::OutputInfo& info, const char* json) {
    // The decoded value is a temporary that lasts until the end of this statement, which is enough
    // because the result holds its own text.
    return GetTableLines(info, DecodeJson(json).value());
  }
};

TEST_F(TableOutputTest, Tables) {
  // Each case takes a different path to its rows. The typed columns leave out x in the first one;
  // a lone No. is completed from the first element, or from the expression for plain values; and
  // servers[2],[0] must give mq before web. The key with a space checks that lookups quote it,
  // while the Han cell shows centring by console columns: 2 wide in a column of 4, one space on
  // each side.
  struct Case {
    const char* name;
    config::OutputInfo info;
    const char* json;
    const char* want;
  } cases[] = {
      {"object without rows option: one row of the typed columns", TableInfo("", {"No.", "name", "id"}),
       R"({"name": "n1", "id": "i1", "x": 1})",
       "+---+----+---+\n"
       "|No.|Name|Id |\n"
       "+---+----+---+\n"
       "| 1 | n1 |i1 |\n"
       "+---+----+---+\n"},
      {"list rows, columns of the first element", TableInfo("servers", {"No."}), kServers,
       "+---+---+----+\n"
       "|No.|Id |Name|\n"
       "+---+---+----+\n"
       "| 1 | a |web |\n"
       "+---+---+----+\n"
       "| 2 | b | db |\n"
       "+---+---+----+\n"
       "| 3 | c | mq |\n"
       "+---+---+----+\n"},
      {"list of indexes", TableInfo("servers[2],[0]", {"name"}), kServers,
       "+----+\n"
       "|Name|\n"
       "+----+\n"
       "| mq |\n"
       "+----+\n"
       "|web |\n"
       "+----+\n"},
      {"single value", TableInfo("servers[0].name", {"No.", "name"}), kServers,
       "+---+----+\n"
       "|No.|Name|\n"
       "+---+----+\n"
       "| 1 |web |\n"
       "+---+----+\n"},
      {"list of plain values", TableInfo("names", {"No."}), kServers,
       "+---+-----+\n"
       "|No.|Names|\n"
       "+---+-----+\n"
       "| 1 |alpha|\n"
       "+---+-----+\n"
       "| 2 |  b  |\n"
       "+---+-----+\n"},
      {"key with a space", TableInfo("items", {"my key"}), R"({"items": [{"my key": "v1"}]})",
       "+------+\n"
       "|My Key|\n"
       "+------+\n"
       "|  v1  |\n"
       "+------+\n"},
      {"han key", TableInfo("items", {"名称"}), R"({"items": [{"名称": "甲"}]})",
       "+----+\n"
       "|名称|\n"
       "+----+\n"
       "| 甲 |\n"
       "+----+\n"},
  };
  for (const auto& c : cases) {
    auto got = Render(c.info, c.json);
    // Stops before the result is read, since a failed one holds no table.
    ASSERT_TRUE(got) << c.name << ": " << got.error().errMessage;
    EXPECT_EQ(*got, c.want) << c.name;
  }
}

TEST_F(TableOutputTest, Errors) {
  // The order of checks shows in these cases. Brackets are counted before the indexes are matched
  // to them, so a missing one is reported as such, and the first bad index ends the reading: with
  // [5],[0] only 5 is named. For a single value, two columns that do not start with No. are
  // invalid even when one is the right key, whereas a wrong name after No. is reported by that
  // name.
  struct Case {
    config::OutputInfo info;
    const char* json;
    const char* want;
  } cases[] = {
      {TableInfo("servers[5],[0]", {"No."}), kServers,
       "The cli-output-rows parameter contains an incorrect field (servers). The array index is out of range and "
       "the array length is 3. Current index: 5."},
      {TableInfo("servers[-1],[0]", {"No."}), kServers,
       "The cli-output-rows parameter contains an incorrect field (servers). The array index is out of range and "
       "the array length is 3. Current index: -1."},
      {TableInfo("servers[x],[0]", {"No."}), kServers, "In cli-output-rows, the servers field has an incorrect index (x)."},
      {TableInfo("servers[0],[1", {"No."}), kServers, "The value of cli-output-rows is missing '[' or ']'."},
      {TableInfo("servers[0],[1],2", {"No."}), kServers,
       "The value of cli-output-rows can only contain commas (,), periods (.), and square brackets ([])."},
      {TableInfo("a[0],[1].b", {"No."}), kServers,
       "The value of cli-output-rows can only contain commas (,), periods (.), and square brackets ([])."},
      {TableInfo("title[0],[1]", {"No."}), kServers,
       "The cli-output-rows parameter contains a non-array field (title[0],[1])."},
      {TableInfo("servers", {"No.", "nope"}), kServers, "In parameter cli-output-cols, nope is null."},
      {TableInfo("servers[0]", {"No."}), kServers, "The cli-output-cols parameter is required."},
      {TableInfo("servers[0]", {"No.", "nope"}), kServers, "In parameter cli-output-cols, nope is null."},
      {TableInfo("title", {"No."}), kServers, "The cli-output-cols parameter is required."},
      {TableInfo("title", {"other"}), kServers, "In parameter cli-output-cols, other is null."},
      {TableInfo("title", {"No.", "other"}), kServers, "In parameter cli-output-cols, other is null."},
      {TableInfo("title", {"title", "x"}), kServers, "Incorrect cli-output-cols."},
      {TableInfo("title", {"No.", "title", "x"}), kServers, "Incorrect cli-output-cols."},
      {TableInfo("", {"No.", "missing"}), kServers, "In parameter cli-output-cols, missing is null."},
      {TableInfo("missing", {"No."}), kServers, "In parameter cli-output-rows, missing is null."},
      {TableInfo("empty", {"No."}), R"({"empty": []})", "The data to print is not an array."},
      {TableInfo("", {"No."}), "null",
       "The cli-output-rows parameter does not contain the root element. Enter cli-output-rows to specify the "
       "print level."},
  };
  for (const auto& c : cases) {
    auto got = Render(c.info, c.json);
    // The table is streamed only when the assertion fails, which is just when the result holds
    // one.
    ASSERT_FALSE(got) << c.info.FilterExpression << " gave\n" << *got;
    EXPECT_EQ(got.error().errMessage, c.want) << c.info.FilterExpression;
    EXPECT_EQ(got.error().errTag, common::ErrTag::Use) << c.info.FilterExpression;
  }
}

TEST_F(TableOutputTest, RootElementWarningAndInfoUnchanged) {
  const config::OutputInfo info = TableInfo("", {"No.", "name"});
  ASSERT_TRUE(Render(info, R"({"name": "x"})"));
  EXPECT_EQ(Console(), "Parameter cli-output-rows is missing. Only the root element will be printed.\n");
  // The command name put in as the expression, and the completed columns in the second half, must
  // not reach the caller's options.
  EXPECT_EQ(info.FilterExpression, "");
  const config::OutputInfo list = TableInfo("servers", {"No."});
  ASSERT_TRUE(Render(list, kServers));
  EXPECT_EQ(list.Fields, std::vector<std::string>{"No."});
}

TEST_F(TableOutputTest, NarrowConsole) {
  // Three columns need at least 3 * 3 + 4 = 13 and are refused at 10. Two need 2 * 3 + 3 = 9 and
  // fit, so the second table is drawn at the minimum width: the 12 letters take four lines of 3,
  // and the label wraps as well.
  SetWidth(10);
  auto tooMany = Render(TableInfo("servers", {"No.", "id", "name"}), kServers);
  ASSERT_FALSE(tooMany);
  EXPECT_EQ(tooMany.error().errMessage, "Too many columns.");
  auto narrow = Render(TableInfo("", {"No.", "name"}), R"({"name": "abcdefghijkl"})");
  ASSERT_TRUE(narrow) << narrow.error().errMessage;
  EXPECT_EQ(*narrow,
            "+---+---+\n"
            "|No.|Nam|\n"
            "|   | e |\n"
            "+---+---+\n"
            "| 1 |abc|\n"
            "|   |def|\n"
            "|   |ghi|\n"
            "|   |jkl|\n"
            "+---+---+\n");
}

TEST_F(TableOutputTest, RowNumberColumnGrowsWithRowCount) {
  // The two sizes lie on either side of the step from three digits to four. Only the first border
  // line is compared, which is enough to show the widths: the row-number column grows and the data
  // column stays at 3.
  for (int n : {999, 1000}) {
    const std::string json = ObjectList(n);
    auto got = GetTableLines(TableInfo("", {"No."}), DecodeJson(json).value());
    ASSERT_TRUE(got) << n;
    EXPECT_EQ(got->substr(0, got->find('\n')), n == 1000 ? "+----+---+" : "+---+---+") << n;
  }
}

TEST_F(TableOutputTest, NotJsonKeepsAnswer) {
  // Text that is not JSON cannot be laid out again, so it must come back unchanged, with a note
  // saying so beside the error.
  const OutputText out = TableOutput(TableInfo("servers", {"No."}), "<html>oops</html>");
  EXPECT_EQ(out.text, "<html>oops</html>");
  ASSERT_TRUE(out.err);
  EXPECT_EQ(out.err->errTag, common::ErrTag::Use);
  // Searching backwards from position 0 tests for a prefix; the rest of the message is the
  // decoder's own and is left open.
  EXPECT_EQ(out.err->errMessage.rfind("The JSON result will be output as is. table output error. Cause: ", 0), 0u)
      << out.err->errMessage;
  ASSERT_EQ(out.notes.size(), 1u);
  EXPECT_EQ(out.notes[0].rfind("The json data cannot be formatted and will be output as is.", 0), 0u);
}

TEST_F(TableOutputTest, RenderErrorKeepsAnswerPrettyPrinted) {
  // Here decoding works and only the rows lookup fails, so the answer is laid out with indentation
  // and no note is added.
  const OutputText out = TableOutput(TableInfo("missing", {"No."}), R"({"a":1})");
  EXPECT_EQ(out.text, "{\n  \"a\": 1\n}");
  ASSERT_TRUE(out.err);
  EXPECT_EQ(out.err->errMessage,
            "The JSON result will be output as is. table output error. Cause: In parameter cli-output-rows, missing "
            "is null.");
  EXPECT_TRUE(out.notes.empty());
}

}  // namespace
}  // namespace orvex::output
