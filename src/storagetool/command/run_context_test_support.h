// A run's context for tests: the test's own client (or clients set up from
// the configuration), counters and payer, and the process's configuration
// (which the code below the commands reads too).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "storagetool/command/client_setup.h"
#include "storagetool/command/config_state.h"
#include "storagetool/command/run_context.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::command::fakes {

// The parts of a run a test sets up; `context()` hands them out.
struct TestRun {
  // The run's storage client when set; else the main client of `clients`.
  std::shared_ptr<vltclient::VltClient> client;
  StorageClients clients;
  progress::Context counters;
  std::string payer;
  int64_t fastFailThreshold = -1;

  RunContext context() {
    return RunContext{.showHelp = [] {},
                      .client = client ? client.get() : clients.main(),
                      .clients = &clients,
                      .config = Config().configMap,
                      .counters = counters,
                      .payer = payer,
                      .fastFailThreshold = fastFailThreshold};
  }
};

}  // namespace orvex::storagetool::command::fakes
