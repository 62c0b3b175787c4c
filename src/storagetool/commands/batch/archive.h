// `archive`: pack the tool's own log files and the storage client's into
// one zip file, locally or uploaded as an object.
#pragma once

#include <string>
#include <vector>

#include "storagetool/framework/declaration.h"
#include "storagetool/framework/run_settings.h"

namespace orvex::storagetool::commands::batch {

extern const framework::CommandSpec kArchive;

// One folder to walk for log files: every file below it whose name holds
// `filePattern` is packed, so a log's rotated backups go with it.
struct logRecord {
  std::string logType, logDir, filePattern;
};
// The folders of the configured sdkLogPath, utilLogPath and the storage
// client's log in use, where their parent folders exist.
std::vector<logRecord> getLogRecords(const framework::RunSettings& settings);

// The local zip a word names: a missing path as typed (a final "/" adds
// "vltutil_log"), an existing folder with "/vltutil_log" added, ".zip"
// appended unless present. REQUIRES: not a cloud URL.
std::string ArchiveTarget(const std::string& word);

}  // namespace orvex::storagetool::commands::batch
