#include <gtest/gtest.h>

#include "storagetool/framework/run_line_test_support.h"
#include "storagetool/commands/tool/help.h"
#include "storagetool/commands/tool/sign.h"
#include "storagetool/commands/tool/version.h"

namespace orvex::storagetool::commands::tool {
namespace {

using framework::fakes::RunLineTest;

// A refusal comes back with its printed text; nothing below the run loop
// prints it.
TEST_F(RunLineTest, RefusalsCarryTheirText) {
  struct Case {
    const framework::CommandSpec* spec;
    std::vector<std::string> words;
    std::string text;
    bool helpFirst;
  } cases[] = {
      {&kVersion, {"x", "y"}, "Error: Invalid args: [x y]", true},
      {&kHelp, {"a", "b"}, "Error: Invalid args, please refer to help doc", true},
      {&kHelp, {"no-such"}, "Error: No such command: \"no-such\", please try \"help\" for more information!", false},
      {&kSign, {"vlt://bkt/k", "-e=30"}, "Error: The value of expiration time must greater than 60", false},
      {&kSign, {"vlt://bkt"}, "Error: No key specified to generate the download url", false},
      {&kSign, {"vlt://bkt/k", "-payer=x"}, "Error: Invalid payer [x], possible values are:[requester]", false},
      {&kSign, {"vlt://bkt/k", "-encoding-type=x"}, "Error: Invalid encoding-type [x], possible values are: [url]",
       false},
  };
  for (const auto& c : cases) {
    auto r = Run(*c.spec, c.words);
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(r.error().kind, common::ErrKind::InvalidArgs) << c.text;
    EXPECT_EQ(r.error().Error(), c.text);
    EXPECT_EQ(printed.find("Error"), std::string::npos) << "printed once, by the run loop: " << printed;
    EXPECT_EQ(printed.empty(), !c.helpFirst) << c.text;
  }
}

}  // namespace
}  // namespace orvex::storagetool::commands::tool
