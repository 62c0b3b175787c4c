// Standard input of the storage tool. The shell and every prompt read through
// this one buffer, so answers piped in after a command line are not lost to
// read-ahead.
#pragma once

#include <istream>
#include <optional>
#include <string>

namespace orvex::storagetool::assist {

// One line without its line end ("\n" or "\r\n"); nullopt at end of input.
std::optional<std::string> ReadInputLine();
// The same from `in`.
std::optional<std::string> ReadLineFrom(std::istream& in);

// One line read with the terminal's echo off (when standard input is a
// terminal); nullopt at end of input.
std::optional<std::string> ReadHiddenLine();

}  // namespace orvex::storagetool::assist
