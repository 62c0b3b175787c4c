// What a command hands the transfer engines: the configuration values they
// weigh, the sink that carries their output to the tool log, the console,
// the interrupt watcher and snapshot files, and its folder filters.
#pragma once

#include "storagetool/framework/config_state.h"
#include "storagetool/transfer/engine.h"
#include "storagetool/transfer/folder_filters.h"
#include "storagetool/transfer/sink.h"

namespace orvex::storagetool::framework {

class ObjectFilter;
struct RunSettings;

// The engines' settings as configured, before any option: the retries, the
// rate limit and the abort statuses of `settings`, the switches and the
// buffers of `config`.
transfer::TransferSettings configuredEngines(const RunSettings& settings, const ConfigMap& config);

// The sink of the tool log and the console; warnings go to the log unless
// the command's warning report is set on the engine.
const transfer::Sink& ToolSink();

// The folder options beside the object filter: -f, -mf, -at, -timeRange.
struct FolderFilterArgs {
  bool force = false, matchFolder = false, accessTime = false;
  std::string timeRange;
};
// The folder filters of `filter` (which must outlive them) and `args`;
// questions are asked on the console.
transfer::FolderFilters filtersOf(const ObjectFilter& filter, const FolderFilterArgs& args);

}  // namespace orvex::storagetool::framework
