// Process-wide run settings, written by start-up and the interactive shell on
// the main thread before any other task exists.
#pragma once

#include <string>

namespace orvex::common {

inline bool DebugFlag = false;        // --debug among the words
inline bool DryRunFlag = false;       // --dryrun: print requests instead of sending
inline bool YesFlag = false;          // -y: answers the next confirmation, then used up
inline bool InteractiveFlag = false;  // set by the interactive shell
inline bool WarnMode = true;          // warnings are printed only while true
inline std::string MessageLanguage = "en";  // "cn" or "en"
inline std::string DocLanguage = "zh-cn";   // "zh-cn" or "en-us"
inline std::string CliFilePath;       // absolute path of the running executable
inline std::string CliHome;           // folder of the running executable

}  // namespace orvex::common
