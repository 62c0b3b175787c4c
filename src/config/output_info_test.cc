#include "config/output_info.h"

#include <gtest/gtest.h>

#include <sstream>

#include "common/messages.h"
#include "config/testing_home.h"
#include "util/json_indent.h"

namespace orvex::config {
namespace {

using testing::Params;

OutputInfo Preset() {
  OutputInfo info;
  info.OutputFormat = "raw";
  info.TableColsKey = "cli-output-cols";
  info.TableRowsKey = "cli-output-rows";
  info.JsonFilterKey = "cli-json-filter";
  return info;
}

class OutputInfoTest : public testing::HomeTest {};

TEST_F(OutputInfoTest, OptionsBecomeTheOutputDescription) {
  struct Case {
    common::InputParams params;
    std::string format, filter, query, rowNumber;
    std::vector<std::string> fields;
    bool queryOutput;
    std::string warning;  // text after which the override warning names options
  } cases[] = {
      {Params({{"cli-query", "a.b"}}), "raw", "", "a.b", "", {}, true, ""},
      {Params({{"cli-output", "table"}, {"cli-output-num", "false"}}), "raw", "", "", "false", {}, true, ""},
      {Params({{"cli-output", "json"}, {"output-cols", "a"}}), "raw", "", "", "", {}, true,
       "output-cols"},
      {Params({{"cli-json-filter", "x"}}), "raw", "x", "", "", {}, false, ""},
      {Params({{"output-rows", "a [ ] . b"}, {"output-cols", "x, y"}}), "table", "a[].b", "", "",
       {"No.", "x", " y"}, false, ""},
      {Params({{"cli-output-cols", "x"}, {"output-num", "false"}}), "table", "", "", "", {"x"}, false, ""},
      {Params({{"cli-output-num", "true"}}), "raw", "", "", "", {}, false, ""},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    auto& c = cases[i];
    ClearOutput();
    OutputInfo info = Preset();
    ASSERT_TRUE(CheckAndSetOutputParams(info, c.params)) << "case " << i;
    EXPECT_EQ(info.OutputFormat, c.format) << "case " << i;
    EXPECT_EQ(info.FilterExpression, c.filter) << "case " << i;
    EXPECT_EQ(info.Fields, c.fields) << "case " << i;
    EXPECT_EQ(static_cast<bool>(info.QueryOutput), c.queryOutput) << "case " << i;
    if (info.QueryOutput) {
      EXPECT_EQ(info.QueryOutput->Query, c.query) << "case " << i;
      EXPECT_EQ(info.QueryOutput->RowNumber, c.rowNumber) << "case " << i;
    }
    if (!c.warning.empty()) {
      EXPECT_EQ(Output(),
                common::GetMessageWithOneParam("CLI_OUTPUT_FIRST_TIPS", "cli-output-rows/" + c.warning) + "\n")
          << "case " << i;
    }
  }
}

// A listing longer than one printed piece comes out as the whole text would:
// its escapes converted, wherever the first one stands.
TEST_F(OutputInfoTest, ALongListingPrintedInPiecesAsWhole) {
  RegisterProcessOutput([](const std::string&, const OutputInfo&, std::ostream&) {});
  for (int escapeAt : {-1, 0, 150, 299}) {
    const auto write = [&](JsonTextWriter& w) {
      w.BeginObject();
      for (int i = 0; i < 300; ++i) {
        w.Key("member" + std::to_string(i));
        w.String(i == escapeAt ? "\xe4\xb8\xad<" : std::string(100, 'v'));
      }
      w.EndObject();
    };
    JsonTextWriter whole(2);
    write(whole);
    std::ostringstream printed;
    configCmdOutput({}, printed, write, 1 << 20);
    EXPECT_EQ(printed.str(), util::unicodeToChinese(whole.Take()) + "\n") << escapeAt;
    if (escapeAt >= 0) {
      EXPECT_NE(printed.str().find("\xe4\xb8\xad<"), std::string::npos) << escapeAt;
    }
  }
  RegisterProcessOutput(nullptr);  // as the config tests run otherwise
}

TEST_F(OutputInfoTest, EveryMisuseHasItsOwnMessage) {
  struct Case {
    common::InputParams params;
    std::string error;
  } cases[] = {
      {Params({{"cli-output", "JSON"}}),
       common::GetMessageWithTwoParam("CONFIG_ENUM_UNSUPPORT_ERROR", "cli-output", "[json|table|tsv]")},
      {Params({{"cli-output", "json"}, {"cli-output-num", "true"}}), common::GetMessage("NUM_ONLY_IN_TABLE_ERROR")},
      {Params({{"cli-output", "table"}, {"output-num", "yes"}}),
       common::GetMessageWithTwoParam("CONFIG_ENUM_UNSUPPORT_ERROR", "output-num", "[true|false]")},
      {Params({{"json-filter", "x"}, {"cli-output-num", "true"}}), common::GetMessage("OUTPUT_FORMAT_DUPLICATE_ERROR")},
      {Params({{"output-cols", "x"}, {"output-num", "FALSE"}}),
       common::GetMessageWithTwoParam("CONFIG_ENUM_UNSUPPORT_ERROR", "output-num", "[true|false]")},
      {Params({{"output-cols", "   "}}), common::GetMessageWithOneParam("PARAM_INVALID_ERROR", "output-cols")},
      {Params({{"cli-query", ""}}), common::GetMessageWithOneParam("PARAM_INVALID_ERROR", "cli-query")},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    OutputInfo info = Preset();
    auto r = CheckAndSetOutputParams(info, cases[i].params);
    ASSERT_FALSE(r) << "case " << i;
    EXPECT_EQ(r.error().errMessage, cases[i].error) << "case " << i;
    EXPECT_EQ(r.error().errTag, common::ErrTag::Use) << "case " << i;
  }
}

TEST_F(OutputInfoTest, WarningNamesTheFilterAndBothTableOptions) {
  OutputInfo info = Preset();
  ASSERT_TRUE(CheckAndSetOutputParams(info, Params({{"cli-output", "tsv"}, {"json-filter", "x"}, {"output-rows", "r"}})));
  EXPECT_EQ(Output(), common::GetMessageWithOneParam("CLI_OUTPUT_FIRST_TIPS", "json-filter/output-rows/cli-output-cols") +
                          "\n");
}

}  // namespace
}  // namespace orvex::config
