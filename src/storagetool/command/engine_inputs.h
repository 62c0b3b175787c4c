// What a command hands the transfer engines: the configuration values they
// weigh, the sink that carries their output to the tool log, the console,
// the interrupt watcher and snapshot files, and its folder filters.
#pragma once

#include "storagetool/transfer/engine.h"
#include "storagetool/transfer/folder_filters.h"
#include "storagetool/transfer/sink.h"

namespace orvex::storagetool::command {

class RecursiveCommand;

// `settings` with the configuration's values of the engines' keys.
transfer::TransferSettings withConfiguration(transfer::TransferSettings settings);

// The sink of the tool log and the console; warnings go to the log unless
// the command's warning report is set on the engine.
const transfer::Sink& ToolSink();

// The filters of `command` (which must outlive them); questions are asked
// on the console.
transfer::FolderFilters filtersOf(const RecursiveCommand& command);

}  // namespace orvex::storagetool::command
