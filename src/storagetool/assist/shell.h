// The line loop of the storage tool's interactive shell and the splitting of
// a typed line into words.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storagetool/assist/console_input.h"

namespace orvex::storagetool::assist {

// The words of a typed line: split at runs of white space, except spaces
// inside double quotes. A word that begins and ends with a quote and held
// such a space loses its quotes; any other word keeps them.
std::vector<std::string> SplitShellLine(std::string_view line);

// Where the shell loop's own lines go: bytes as they are, and a flush before
// each read of a line.
struct ShellOutput {
  std::function<void(std::string_view bytes)> write;
  std::function<void()> flush;
  // The tool's refusal of a blank line (its text, without the line end).
  std::string blankLineRefusal;
};
// Standard output.
const ShellOutput& StdoutShell();

// Prints the banner, runs `banner` once, then reads lines with `readLine`
// (the shared input's) until "exit" or "quit" (any case) or the end of input, handing each
// non-blank, trimmed line to `handle` followed by an empty line.
void EnterBashMode(const std::function<void()>& banner, const std::function<void(const std::string&)>& handle,
                   const std::function<std::optional<std::string>()>& readLine = ReadInputLine,
                   const ShellOutput& out = StdoutShell());

}  // namespace orvex::storagetool::assist
