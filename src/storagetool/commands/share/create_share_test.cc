#include "storagetool/commands/share/create_share.h"

#include <gtest/gtest.h>

#include "storagetool/framework/run_context_test_support.h"
#include "storagetool/commands/share/share_test_support.h"

namespace orvex::storagetool::commands::share {
namespace {

// The refusals before the first request, each carrying its line; nothing
// printed but the prompt.
TEST(CreateShareTest, RefusalsBeforeTheFirstRequestCarryTheirText) {
  struct Case {
    std::string name, signature, payer;
    std::vector<std::string> words;
    common::ErrKind kind;
    std::string carried;
  } cases[] = {
      {"short access code", "v2", "", {"-ac=short", "vlt://bucket-a/docs/"}, common::ErrKind::InvalidArgs,
       "Error: Invalid access code, the length [5] must greater than or equal to 8 and less than or equal to 18"},
      {"bad period", "v2", "", {"-ac=access-88", "-vp=2x", "vlt://bucket-a"}, common::ErrKind::InvalidArgs,
       "Error: Invalid validity period [2x], parsing \"2x\": invalid syntax"},
      {"bad payer", "v2", "me", {"-ac=access-88", "vlt://bucket-a"}, common::ErrKind::InvalidArgs,
       "Error: Invalid payer [me], possible values are:[requester]"},
      {"signature v4", "v4", "", {"-ac=access-88", "vlt://bucket-a"}, common::ErrKind::Unsupported,
       "Error: Signature v4 cannot support to create authorization code for sharing"},
  };
  for (const Case& c : cases) {
    framework::fakes::FakeConsole console;
    framework::fakes::TestRun run;
    run.console = &console;
    run.payer = c.payer;
    framework::RunContext ctx = run.context();
    ctx.settings.signature = c.signature;
    auto r = testing::RunLine(kCreateShare, c.words, ctx);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().kind, c.kind) << c.name;
    EXPECT_EQ(r.error().Error(), c.carried) << c.name;
    EXPECT_EQ(console.out, "") << c.name;
  }
}

}  // namespace
}  // namespace orvex::storagetool::commands::share
