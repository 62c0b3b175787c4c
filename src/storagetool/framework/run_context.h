// What one run of a storage command reaches outside its own arguments: its
// help page and -payer, the storage client, the settings it was set up
// with, the progress counters, and the outside world: the console, the
// local files and the clock. Given to the command's function, so a test can
// hand it its own (run_context_test_support.h).
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "common/errors.h"
#include "storagetool/framework/clock.h"
#include "storagetool/framework/config_state.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/file_system.h"
#include "storagetool/framework/run_settings.h"
#include "vltclient/client.h"

namespace orvex::storagetool::progress {
struct Context;
}

namespace orvex::storagetool::framework {

class StorageClients;

struct RunContext {
  // Prints the command's help page (where a refusal of the line shows it).
  std::function<void()> showHelp = [] {};
  // The storage client of the run; null when none is set up.
  vltclient::VltClient* client = nullptr;
  // The clients it belongs to: the cross-region client is built on demand.
  StorageClients* clients = nullptr;
  progress::Context& counters;
  // -payer of the command line, the options typed after its URLs included.
  const std::string payer;
  // The configuration, read once at the run's set-up.
  RunSettings settings{};
  Console& console = ProcessConsole();
  FileSystem& files = DiskFiles();
  const Clock& clock = SystemClock();

  // The request-payer option of every request the run sends.
  std::vector<vltclient::extensionOptions> payerOptions() const;
  // Prints "Start at ..." when showStartTime is on; the time printed.
  std::chrono::system_clock::time_point printStart() const;
};

}  // namespace orvex::storagetool::framework
