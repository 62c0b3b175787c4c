// The width of the console the client prints to, behind a seam that tests set.
#pragma once

#include <optional>

namespace orvex::util {

// Columns of the terminal behind standard output: the window size of the
// terminal (TIOCGWINSZ), else the COLUMNS environment variable when it holds
// a positive integer; nullopt when neither gives a positive width (output
// redirected to a file or a pipe, no terminal).
std::optional<int> TerminalColumns();

// Replaces the source TerminalColumns reads (tests); nullptr restores the
// real terminal.
using TerminalColumnsFn = std::optional<int> (*)();
void SetTerminalColumnsSource(TerminalColumnsFn fn);

}  // namespace orvex::util
