// The storage tool's console output and prompts. Everything goes to standard
// output, errors included; prompts read through the shared input buffer.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "storagetool/framework/i18n/printer.h"

namespace orvex::storagetool::framework {

// The console of a run: what it writes to standard output and the answers
// typed at its prompts. The process's console writes through stdio; a test
// hands the run a fake (run_context_test_support.h) and reads what it got.
class Console {
 public:
  virtual ~Console() = default;
  // Bytes as they are, nothing added.
  virtual void write(std::string_view bytes) = 0;
  virtual void flush() = 0;
  // One typed line without its end; nullopt at the end of input. `hidden`:
  // the terminal does not echo it.
  virtual std::optional<std::string> readLine(bool hidden) = 0;

  // The text and a line end.
  void line(std::string_view text);
  // printError's, printWarn's bytes.
  void error(const common::CliErrorType& err);
  void warn(const common::CliErrorType& err);
  // The lines a failure carries (assist::Failure), nothing for one without.
  void failure(const common::CliErrorType& err);
  // getUserInput's, getPasswordInput's and confirm's prompts.
  common::Result<std::string> ask(std::string_view prompt);
  common::Result<std::string> askHidden(std::string_view prompt);
  bool confirm(std::string_view prompt);
};

// Standard output and the shared input buffer of the process.
Console& ProcessConsole();

// A failure of `kind` that prints what printError prints for `err`.
common::CliErrorType ErrorFailure(common::ErrKind kind, const common::CliErrorType& err);
// The same for a reason that may already carry its line ("Error: ..." from a
// helper that returns failures): that line is kept as it is, under `kind`,
// so that it is never prefixed twice.
common::CliErrorType ErrorFailureOnce(common::ErrKind kind, const common::CliErrorType& why);

// For a caller that prints lines after a failure it got (a batch's summary,
// a task id): prints the failure's lines now, so they come before its own,
// and returns the failure without them (its kind kept), which the run loop
// then prints nothing for.
common::CliErrorType ReportNow(Console& console, const common::CliErrorType& err);

// The functions below are the process console's; a converted command uses
// its run's console (RunContext::console) instead.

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
void printHelpBlock(Console& console, const i18n::PrinterWrapper& p, std::string_view heading, std::string_view line);

}  // namespace orvex::storagetool::framework
