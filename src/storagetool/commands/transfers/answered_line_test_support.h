// Tests: a command line run as the tool runs it, on a storage client whose
// requests `answer` answers, with the progress bar off and what the run
// prints kept.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/test_support.h"
#include "storagetool/commands/share/share_test_support.h"
#include "storagetool/commands/transfers/scripted_client_test_support.h"
#include "storagetool/framework/run_context_test_support.h"

namespace orvex::storagetool::commands::transfers {

struct AnsweredLine {
  framework::fakes::FakeConsole console;
  framework::fakes::TestRun test;  // its counters are the run's

  common::Result<> run(const framework::CommandSpec& spec, const std::vector<std::string>& words,
                       AnsweringSender::Answer answer) {
    test.client = ScriptedClient(std::make_shared<AnsweringSender>(std::move(answer)));
    test.console = &console;
    framework::Config().configMap = {{"showProgressBar", "false"}};
    framework::RunContext ctx = test.context();
    auto result = share::testing::RunLine(spec, words, ctx);
    framework::Config().configMap.clear();
    return result;
  }
};

// What the failed report in `folder` holds; empty without one.
inline std::string FailedReportIn(const std::string& folder) {
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (e.path().filename().string().find("failed") != std::string::npos) return testing_support::ReadFile(e.path());
  }
  return "";
}

}  // namespace orvex::storagetool::commands::transfers
