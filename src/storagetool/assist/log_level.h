// Levels of the tool log, shared by the log itself and the engines that
// write to it through the command's sink.
#pragma once

namespace orvex::storagetool::assist {

enum class LogLevel { TRACE = 50, DEBUG = 100, INFO = 200, WARN = 300, ERROR = 400, OFF = 500 };

}  // namespace orvex::storagetool::assist
