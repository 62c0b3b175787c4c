// What a command hands the transfer engines: the configuration values they
// weigh, the sink that carries their output to the tool log, the console,
// the interrupt watcher and snapshot files, and its folder filters.
#pragma once

#include "storagetool/framework/config_state.h"
#include "storagetool/transfer/engine.h"
#include "storagetool/transfer/folder_filters.h"
#include "storagetool/transfer/sink.h"

namespace orvex::storagetool::framework {

class Console;
class ObjectFilter;
struct RunSettings;

// The engines' settings as configured, before any option: the retries, the
// rate limit and the abort statuses of `settings`, the switches and the
// buffers of `config`.
transfer::TransferSettings configuredEngines(const RunSettings& settings, const ConfigMap& config);

// The sink of the tool log and `console` (each line written whole, so that
// the engine's threads do not mix them); warnings go to the log unless the
// command's warning report is set on the engine.
transfer::Sink ToolSink(Console& console);

// Prints the lines an engine's failure carries for the command to show
// (TransferError::shown), where the command's summary is still to come;
// nothing for a success.
void ShowEngineFailure(Console& console, const transfer::Result<>& done);

// The folder options beside the object filter: -f, -mf, -at, -timeRange.
struct FolderFilterArgs {
  bool force = false, matchFolder = false, accessTime = false;
  std::string timeRange;
};
// The folder filters of `filter` (which must outlive them, as must
// `console`) and `args`; questions are asked on `console`.
transfer::FolderFilters filtersOf(const ObjectFilter& filter, const FolderFilterArgs& args, Console& console);

}  // namespace orvex::storagetool::framework
