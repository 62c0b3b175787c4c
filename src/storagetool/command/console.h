// The storage tool's console output and prompts. Everything goes to standard
// output, errors included; prompts read through the shared input buffer.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "storagetool/command/i18n/printer.h"

namespace orvex::storagetool::command {

// The text and a line end.
void printLine(std::string_view text);
// "Error: " and the error's text (escaped on a terminal, TerminalLine);
// nothing for the skip error.
void printError(const common::CliErrorType& err);
// "Warn: " and the error's text, escaped the same way.
void printWarn(const common::CliErrorType& err);

// The skip error: a command that skips its work returns it; printError
// prints nothing for an error of its kind, whatever the error's text.
const common::CliErrorType& SkipError();

// Prints the prompt as a line and reads one line. Error: the read failure
// (end of input), after "an error occurred when input, errMsg: %s".
common::Result<std::string> getUserInput(std::string_view prompt);
// The same without echo; prints one "*" per byte typed.
common::Result<std::string> getPasswordInput(std::string_view prompt);
// Yes for an empty line or "y" (trimmed, any case); no for anything else or
// a read failure.
bool confirm(std::string_view prompt);

// The printer of the current help language; English before the messages
// are set up.
const i18n::PrinterWrapper& helpPrinter();

// A heading through the printer and its indented lines, then an empty line.
void printHelpBlock(const i18n::PrinterWrapper& p, std::string_view heading, std::string_view line);

}  // namespace orvex::storagetool::command
