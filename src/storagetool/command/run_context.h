// What one run of a storage command reaches outside its own arguments: its
// command line after parsing, the storage client, the settings it was set
// up with, the progress counters, and the outside world: the console, the
// local files and the clock. Given to the command's function, so a test can
// hand it its own (run_context_test_support.h).
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "common/errors.h"
#include "storagetool/command/clock.h"
#include "storagetool/command/config_state.h"
#include "storagetool/command/console.h"
#include "storagetool/command/file_system.h"
#include "storagetool/command/run_settings.h"
#include "vltclient/client.h"

namespace orvex::storagetool::progress {
struct Context;
}

namespace orvex::storagetool::command {

class StorageClients;

// The command line of a run once its options are parsed.
class CommandLine {
 public:
  virtual ~CommandLine() = default;
  // The words from the first one that is no option on.
  virtual const std::vector<std::string>& Args() const = 0;
  // Parses `words` again (options typed after the positional ones); refuses
  // leftover words with "Invalid args \"[a b]\", please refer to help doc".
  virtual common::Result<> checkArgs(const std::vector<std::string>& words) = 0;
  // Parses `words` again; the positional words among them are Args() after.
  virtual common::Result<> parseAgain(const std::vector<std::string>& words) = 0;
  // The command's help page.
  virtual void showHelp() = 0;
  // The URL among the positional words, then the options typed after it.
  // Errors: "Invalid args, please refer to help doc", "cloud_url [%s] is not
  // in well format", checkArgs's.
  virtual common::Result<std::string> prepareCloudUrl() = 0;
};

struct RunContext {
  CommandLine& line;
  // The storage client of the run; null when none is set up.
  vltclient::VltClient* client = nullptr;
  // The clients it belongs to: the cross-region client is built on demand.
  StorageClients* clients = nullptr;
  // The configuration the run was set up with, as text; read `settings`.
  const ConfigMap& config;
  progress::Context& counters;
  // -payer of the command line, as parsed last: a -payer typed after the URL
  // is parsed when the run prepares the URL, so this is the command's own
  // value, not a copy.
  std::string& payer;
  // The configuration's fastFailThreshold: failures a batch takes before its
  // abort rule applies; -1 for none.
  int64_t fastFailThreshold = -1;
  // The configuration, read once at the run's set-up.
  RunSettings settings{};
  Console& console = ProcessConsole();
  FileSystem& files = DiskFiles();
  const Clock& clock = SystemClock();

  // The request-payer option of every request the run sends.
  std::vector<vltclient::extensionOptions> payerOptions() const;
  // The configuration's value of `key` ("" when absent), and whether it is
  // "true".
  const std::string& configValue(std::string_view key) const;
  bool configIsTrue(std::string_view key) const;
  // Prints "Start at ..." when showStartTime is on; the time printed.
  std::chrono::system_clock::time_point printStart() const;
};

}  // namespace orvex::storagetool::command
