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

// One line read with the terminal's echo off (when standard input is a
// terminal); nullopt at end of input.
std::optional<std::string> ReadHiddenLine();

// Test seam: the stream read instead of standard input (nullptr: std::cin).
void SetInputForTest(std::istream* in);

}  // namespace orvex::storagetool::assist
