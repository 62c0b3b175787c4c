// A run's context for tests: a command line of given positional words, the
// test's own client (or clients set up from the configuration), counters
// and payer, and the process's configuration (which the code below the
// commands reads too).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "storagetool/command/client_setup.h"
#include "storagetool/command/config_state.h"
#include "storagetool/command/run_context.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::command::fakes {

class FixedLine : public CommandLine {
 public:
  explicit FixedLine(std::vector<std::string> words = {}) : words_(std::move(words)) {}
  const std::vector<std::string>& Args() const override { return words_; }
  common::Result<> checkArgs(const std::vector<std::string>& words) override {
    if (words.empty()) return {};
    return common::Fail(common::CliErrorType{"Invalid args, please refer to help doc"});
  }
  common::Result<> parseAgain(const std::vector<std::string>& words) override {
    words_ = words;
    return {};
  }
  void showHelp() override {}
  common::Result<std::string> prepareCloudUrl() override {
    if (words_.empty()) return common::Fail(common::CliErrorType{"Invalid args, please refer to help doc"});
    return words_.front();
  }

 private:
  std::vector<std::string> words_;
};

// The parts of a run a test sets up; `context()` hands them out.
struct TestRun {
  FixedLine line;
  // The run's storage client when set; else the main client of `clients`.
  std::shared_ptr<vltclient::VltClient> client;
  StorageClients clients;
  progress::Context counters;
  std::string payer;
  int64_t fastFailThreshold = -1;

  RunContext context() {
    return RunContext{.line = line,
                      .client = client ? client.get() : clients.main(),
                      .clients = &clients,
                      .config = Config().configMap,
                      .counters = counters,
                      .payer = payer,
                      .fastFailThreshold = fastFailThreshold};
  }
};

}  // namespace orvex::storagetool::command::fakes
