/*
 * Exact-text cases pin the layout rules of the table engine from the bottom up: wrapping and
 * aligning one cell, fitting widths to a console, assembling labelled columns, then whole drawn
 * tables. Results are compared character for character, so a changed space, border or line end
 * fails a case. The last test uses a fixture that sets the console width and reads back what was
 * printed.
 */
#include "output/table_engine.h"

#include <gtest/gtest.h>

#include "output/output_test_support.h"

namespace orvex::output {
namespace {

// Width counts console columns, and a double-width character is not cut in half: three of them at
// width 5 give two on the first line (4 columns), since a third would reach 6. A newline already
// in the text is kept.
TEST(TableEngineTest, SplitValue) {
  struct Case {
    std::string text;
    int width;
    std::string want;
  } cases[] = {
      {"abcdefghij", 4, "abcd\nefgh\nij"},
      {"abcd", 4, "abcd"},
      {"中中中", 5, "中中\n中"},
      {"ab中", 3, "ab\n中"},
      {"a中b", 3, "a中\nb"},
      {"a\nb", 3, "a\nb"},
      {"", 4, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(splitValue(c.text, c.width), c.want) << c.text << "/" << c.width;
}

// An odd spare space goes to the right when centring, so abc in 4 columns has it behind. Text with
// double-width characters is centred even under AlignRight, and comes back whole when it is wider
// than the cell, while abcdef at width 4 is split.
TEST(TableEngineTest, AlignCell) {
  struct Case {
    std::string text;
    AlignMode align;
    int width;
    std::string want;
  } cases[] = {
      {"ij", AlignCenter, 4, " ij "},
      {"abc", AlignCenter, 4, "abc "},
      {"1", AlignCenter, 3, " 1 "},
      {"abc", AlignLeft, 5, "abc  "},
      {"abc", AlignRight, 5, "  abc"},
      {"", AlignCenter, 1, "   "},  // never narrower than 3
      {"abcdef", AlignCenter, 4, "abcd\nef"},
      {"中", AlignCenter, 5, " 中  "},
      {"中", AlignRight, 5, " 中  "},
      {"中文", AlignCenter, 5, "中文 "},
      {"中文中", AlignCenter, 3, "中文中"},
  };
  for (const auto& c : cases) EXPECT_EQ(alignCellOfTable(c.text, c.align, c.width), c.want) << c.text;
}

// The frame takes one border more than there are columns, so 50 + 67 + 3 = 120 just fits and stays
// as it is. Otherwise narrow columns keep their width and wide ones share the rest. A result can
// be 0, so code that draws has to apply its own lower bound.
TEST(TableEngineTest, FitsWidthsToTheConsole) {
  struct Case {
    const char* name;
    std::map<std::string, int> widths;
    int terminal;
    std::map<std::string, int> want;
  } cases[] = {
      {"fits exactly", {{"a", 50}, {"b", 67}}, 120, {{"a", 50}, {"b", 67}}},
      {"narrow one keeps, wide one shares", {{"a", 10}, {"b", 108}}, 120, {{"a", 10}, {"b", 104}}},
      {"both wide share evenly", {{"a", 100}, {"b", 100}}, 50, {{"a", 23}, {"b", 23}}},
      {"no room at all", {{"a", 3}, {"b", 3}, {"c", 3}}, 5, {{"a", 0}, {"b", 0}, {"c", 0}}},
  };
  for (const auto& c : cases) {
    WidthTable t;
    for (const auto& [k, v] : c.widths) t.Add(k, v);
    EXPECT_EQ(getColWides(t, c.terminal).widths, c.want) << c.name;
  }
}

TEST(TableEngineTest, HeaderAssembly) {
  std::vector<Column> cols;
  EXPECT_EQ(tableHeaderAssemble(cols, {}, 120, "opt").error().errMessage, "The opt parameter is required.");
  EXPECT_EQ(tableHeaderAssemble(cols, {"No."}, 120, "opt").error().errMessage, "The opt parameter is required.");
  // Columns are counted at 3 each plus borders: two need 2 * 3 + 3 = 9, one more than the 8 given.
  // Three need 3 * 3 + 4 = 13, which passes below although one label is 4 wide.
  EXPECT_EQ(tableHeaderAssemble(cols, {"a", "b"}, 8, "opt").error().errMessage, "Too many columns.");
  ASSERT_TRUE(tableHeaderAssemble(cols, {"No.", "状态", "id"}, 13, "opt"));
  ASSERT_EQ(cols.size(), 3u);
  EXPECT_EQ(cols[1].Label, "状态");
  EXPECT_EQ(cols[1].Width, 4);
  EXPECT_EQ(cols[2].Width, 3);
  EXPECT_EQ(cols[2].Align, AlignCenter);
}

// A space, period or hyphen starts a new word; an underscore, a digit or a Han character does not.
// The last case needs the title form of a digraph letter, which differs from its upper-case form.
TEST(TableEngineTest, TitleLabels) {
  struct Case {
    const char* name;
    const char* want;
  } cases[] = {
      {"name", "Name"},         {"No.", "No."},           {"instance_id", "Instance_id"},
      {"a.b-c d", "A.B-C D"},   {"über straße", "Über Straße"}, {"x1y", "X1y"},
      {"中文key", "中文key"},    {"a\u3000b", "A\u3000B"}, {"\u01c6a", "\u01c5a"},
  };
  for (const auto& c : cases) EXPECT_EQ(TitleLabel(c.name), c.want) << c.name;
}

// Keys already in quotes are left alone, so quoting twice does no harm. Quotes inside a key that
// needs quoting are escaped.
TEST(TableEngineTest, QuotesSpecialColumnKeys) {
  struct Case {
    const char* name;
    const char* want;
  } cases[] = {{"a b", "\"a b\""}, {"中", "\"中\""}, {"\"a b\"", "\"a b\""}, {"name", "name"}, {"a-b", "a-b"},
               {"say \"hi\" 中", "\"say \\\"hi\\\" 中\""}};
  for (const auto& c : cases) EXPECT_EQ(quoteSpecialColKey(c.name), c.want) << c.name;
}

TEST(TableEngineTest, DrawsFrameHeaderAndRows) {
  std::vector<Column> cols;
  ASSERT_TRUE(tableHeaderAssemble(cols, {"No.", "name"}, 120, "opt"));
  EXPECT_EQ(buildStandardTableContent(cols, {{"1", "abc"}, {"2", "defg"}}, true),
            "+---+----+\n"
            "|No.|Name|\n"
            "+---+----+\n"
            "| 1 |abc |\n"
            "+---+----+\n"
            "| 2 |defg|\n"
            "+---+----+\n");
  // Callers wrap cell texts to the column width first.
  EXPECT_EQ(buildStandardTableContent(cols, {{"1", splitValue("abcdefghij", cols[1].Width)}}, false),
            "+---+----+\n"
            "| 1 |abcd|\n"
            "|   |efgh|\n"
            "|   | ij |\n"
            "+---+----+\n");
}

TEST(TableEngineTest, LongLabelWrapsOverHeaderLines) {
  std::vector<Column> cols;
  ASSERT_TRUE(tableHeaderAssemble(cols, {"No.", "description"}, 120, "opt"));
  // Narrows the column after assembly, as fitting does: the label of 11 columns now wraps into
  // three lines, and the row-number cell is blank on the added ones.
  cols[1].Width = 4;
  EXPECT_EQ(buildStandardTableContent(cols, {{"1", "x"}}, true),
            "+---+----+\n"
            "|No.|Desc|\n"
            "|   |ript|\n"
            "|   |ion |\n"
            "+---+----+\n"
            "| 1 | x  |\n"
            "+---+----+\n");
  // A label of double-width characters wraps too rather than burst the frame.
  struct Case {
    const char* label;
    int width;
    std::string header;  // the header lines between the first two borders
  } cases[] = {
      {"处理措施", 5, "|No.|处理 |\n|   |措施 |\n"},
      {"处理措施", 3, "|No.|处 |\n|   |理 |\n|   |措 |\n|   |施 |\n"},
      {"错误code", 4, "|No.|错误|\n|   |code|\n"},
      {"描述", 5, "|No.|描述 |\n"},
      {"描述", 4, "|No.|描述|\n"},
  };
  for (const auto& c : cases) {
    std::vector<Column> han;
    ASSERT_TRUE(tableHeaderAssemble(han, {"No.", c.label}, 120, "opt")) << c.label;
    han[1].Width = c.width;
    const std::string border = "+---+" + std::string(static_cast<size_t>(c.width), '-') + "+\n";
    const std::string table = buildStandardTableContent(han, {}, true);
    // With no rows, the border under the header and the one ending the table follow each other,
    // hence border twice.
    EXPECT_EQ(table, border + c.header + border + border) << c.label << "/" << c.width;
  }
}

class TerminalWidthTest : public OutputTest {};

TEST_F(TerminalWidthTest, DefaultWhenNotATerminal) {
  SetWidth(80);
  EXPECT_EQ(getTerminalWide(), 80);
  EXPECT_EQ(Console(), "");
  SetWidth(std::nullopt);
  EXPECT_EQ(getTerminalWide(), 120);
  EXPECT_EQ(Console(),
            "Failed to get terminal width. The default width will be used. If characters are unreadable, adjust "
            "the command window width.\n");
  // Switching warnings off silences the message only; the default of 120 still applies.
  common::WarnMode = false;
  EXPECT_EQ(getTerminalWide(), 120);
  EXPECT_EQ(Console(), "");
}

}  // namespace
}  // namespace orvex::output
