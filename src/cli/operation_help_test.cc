#include "cli/operation_help.h"

#include <sstream>

#include <gtest/gtest.h>

#include "common/console.h"
#include "util/terminal_size.h"

namespace orvex::cli {
namespace {

int gWidth = 80;

class ColumnsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    common::SetConsoleStream(&out_);
    common::SetAnsiColor(false);
    util::SetTerminalColumnsSource([]() -> std::optional<int> {
      if (gWidth <= 0) return std::nullopt;
      return gWidth;
    });
  }
  void TearDown() override {
    util::SetTerminalColumnsSource(nullptr);
    common::SetConsoleStream(nullptr);
    gWidth = 80;
  }
  std::ostringstream out_;
};

TEST_F(ColumnsTest, NamesRunDownTheColumns) {
  // Longest name 18 bytes: cells of 20, four columns on 80; ten names fill three rows.
  std::vector<std::string> names;
  for (int i = 1; i <= 10; ++i) names.push_back(std::string(i == 10 ? 18 : 1, char('a' + i - 1)));
  ASSERT_TRUE(sliceColumnPrint(names));
  const std::string pad(17, ' ');
  EXPECT_EQ(out_.str(), "  a" + pad + "  d" + pad + "  g" + pad + "  " + std::string(18, 'j') + "\n" +  //
                            "  b" + pad + "  e" + pad + "  h" + pad + "\n" +                            //
                            "  c" + pad + "  f" + pad + "  i" + pad + "\n");
  EXPECT_EQ(getPrintRowAndCol(10, 20), (std::pair<int, int>{3, 4}));
}

TEST_F(ColumnsTest, NoGridWithoutAUsableWidth) {
  struct Case {
    const char* name;
    int width;
    std::vector<std::string> names;
    bool ok;
  } cases[] = {
      {"name wider than the console", 10, {"a-very-long-name"}, false},
      {"width unknown", 0, {"a"}, false},
      {"empty list", 80, {}, true},
  };
  for (const auto& c : cases) {
    gWidth = c.width;
    out_.str("");
    EXPECT_EQ(sliceColumnPrint(c.names).has_value(), c.ok) << c.name;
    EXPECT_EQ(out_.str(), "") << c.name;
  }
  EXPECT_EQ(getPrintRowAndCol(3, 0), (std::pair<int, int>{-1, -1}));
}

TEST(OperationNames, ListingAndSuggestions) {
  resource::OperationList list;
  list.IsMultiple = true;
  list.ApiList["listservers"] = {"ListServers", {"v2", "v1"}, {{"v2", "(required) List"}}};
  list.ApiList["addtag"] = {"AddTag", {"v1"}, {{"v1", "Add a tag"}}};
  list.ApiList["zap"] = {"Zap", {}, {}};
  EXPECT_EQ(getParamMessage(list), (std::vector<std::string>{"AddTag", "ListServers/v1", "ListServers/v2", "Zap"}));
  std::vector<std::string> got;
  for (const Suggest& s : getParamSuggests(list)) got.push_back(s.Text + "=" + s.Description);
  EXPECT_EQ(got, (std::vector<std::string>{"ListServers/v2=(required) List", "AddTag=Add a tag",
                                           "ListServers/v1=ListServers/v1", "Zap=Zap"}));
  list.IsMultiple = false;
  EXPECT_EQ(getParamMessage(list), (std::vector<std::string>{"AddTag", "ListServers", "Zap"}));
  got.clear();
  for (const Suggest& s : getParamSuggests(list)) got.push_back(s.Text + "=" + s.Description);
  EXPECT_EQ(got, (std::vector<std::string>{"ListServers=(required) List", "AddTag=Add a tag", "Zap=Zap"}));
}

}  // namespace
}  // namespace orvex::cli
