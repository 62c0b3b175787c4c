// The process-wide state of the storage tool's configuration file: the
// file in use and the values last read from it.
#pragma once

#include <ctime>
#include <map>
#include <optional>
#include <string>

namespace orvex::storagetool::framework {

using ConfigMap = std::map<std::string, std::string>;

// Process-wide state of the configuration file.
struct ConfigState {
  ConfigMap configMap;            // the current configuration
  bool loaded = false;            // configMap has been read at least once
  std::string configFileUrl;      // the file in use
  std::string originConfigFileUrl;
  bool configFileAbsent = false;  // the file did not exist when last completed
  std::optional<timespec> configFileInfo;  // modification time after the last load
  std::string enableFeatureControl;        // noted while completing the file
};
ConfigState& Config();

// The config command wrote the file: the runs after it find one.
void NoteConfigFileWritten();

}  // namespace orvex::storagetool::framework
