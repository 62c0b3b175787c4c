// The refusals of the delete phase before it asks the service anything:
// each is returned with its line, printed once by the run and never here.
#include "storagetool/commands/transfers/delete_phase.h"

#include <gtest/gtest.h>

#include "common/test_support.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/run_context_test_support.h"

namespace orvex::storagetool::commands::transfers {
namespace {

using common::ErrKind;
using Ready = std::function<common::Result<std::string>(std::string_view)>;

struct RefusalCase {
  const char* name;
  // The output folder the phase is handed, given the test's folder.
  std::function<Ready(const std::string& dir)> ready;
  ErrKind kind;
  std::string text;  // the whole failure text; the prefix where `prefixOnly`
  bool prefixOnly = false;
};

class DeletePhaseRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DeletePhaseRefusal, IsReturnedWithOneLineAndNothingPrinted) {
  const RefusalCase& c = GetParam();
  testing_support::TempDir tmp;
  framework::fakes::FakeConsole console;
  DeleteContext ctx;
  ctx.commandName = "sync";
  ctx.posix = true;  // no free-space query
  ctx.console = &console;
  ctx.readyOutputDirectory = c.ready(tmp.path());
  auto r = performDeletePhase(ctx, "b", "p", {"p/stale.txt"});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, c.kind);
  if (c.prefixOnly) {
    EXPECT_TRUE(r.error().Error().starts_with(c.text)) << r.error().Error();
  } else {
    EXPECT_EQ(r.error().Error(), c.text);
  }
  EXPECT_FALSE(r.error().Error().starts_with("Error: Error:")) << r.error().Error();
  EXPECT_EQ(console.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeletePhaseRefusal,
    ::testing::Values(
        // The folder's own failure already carries its "Error: " line.
        RefusalCase{"CarriedFolderFailure",
                    [](const std::string&) -> Ready {
                      return [](std::string_view) -> common::Result<std::string> {
                        return assist::FailWith(ErrKind::InvalidArgs, "Error: HOME is not set");
                      };
                    },
                    ErrKind::InvalidArgs, "Error: HOME is not set"},
        RefusalCase{"PlainFolderFailure",
                    [](const std::string&) -> Ready {
                      return [](std::string_view) -> common::Result<std::string> {
                        return common::Fail(common::CliErrorType{"output directory [/o] is a file"});
                      };
                    },
                    ErrKind::InvalidArgs, "Error: output directory [/o] is a file"},
        // A file where the folder should be: the list file cannot be written.
        RefusalCase{"ListFileNotWritten",
                    [](const std::string& dir) -> Ready {
                      const std::string file = dir + "/not-a-folder";
                      testing_support::WriteFile(file, "x");
                      return [file](std::string_view) -> common::Result<std::string> { return file; };
                    },
                    ErrKind::Executed, "Error: ", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvex::storagetool::commands::transfers
