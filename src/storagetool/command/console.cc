/*
 * Carries the tool's dialogue with the user over standard output and the assist line readers. Both
 * prompt functions go through ReadAnswer, which differs for them only in the reader it picks, and
 * confirm builds on the visible one. Messages end up in printLine, while help headings go through
 * the translating printer.
 */
#include "storagetool/command/console.h"

#include <cstdio>

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/console_input.h"
#include "storagetool/assist/text.h"

namespace orvex::storagetool::command {
namespace {

common::Result<std::string> ReadAnswer(std::string_view prompt, bool hidden) {
  printLine(prompt);
  // Standard output may be buffered, for example into a pipe; without the flush the read could
  // block before the prompt appears.
  std::fflush(stdout);
  std::optional<std::string> line = hidden ? assist::ReadHiddenLine() : assist::ReadInputLine();
  if (!line) {
    printLine("an error occurred when input, errMsg: EOF");
    return common::Fail(common::CliErrorType{"EOF"});
  }
  return *line;
}

}  // namespace

void printLine(std::string_view text) {
  // Written by length, since a string_view need not end in a zero byte.
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

const common::CliErrorType& SkipError() {
  static const common::CliErrorType skip{"SkipError", common::ErrTag::None, common::ErrKind::Skipped};
  return skip;
}

void printError(const common::CliErrorType& err) {
  if (err.kind == common::ErrKind::Skipped) return;
  // A tool error may quote what the service answered: escaped on a terminal.
  printLine("Error: " + assist::TerminalLine(err.Error()));
}

// Warnings carry what the service answered: escaped on a terminal.
void printWarn(const common::CliErrorType& err) { printLine("Warn: " + assist::TerminalLine(err.Error())); }

common::Result<std::string> getUserInput(std::string_view prompt) { return ReadAnswer(prompt, false); }

common::Result<std::string> getPasswordInput(std::string_view prompt) {
  auto answer = ReadAnswer(prompt, true);
  // The stars come after the whole line is read; an empty answer prints an empty line, and a
  // failed read prints none.
  if (answer) printLine(std::string(answer->size(), '*'));
  return answer;
}

bool confirm(std::string_view prompt) {
  auto answer = getUserInput(prompt);
  if (!answer) return false;
  if (answer->empty()) return true;
  // " Y " counts as yes. An answer of spaces alone is not empty, trims to "" and so counts as no.
  return common::ToLower(common::TrimSpace(*answer)) == "y";
}

const i18n::PrinterWrapper& helpPrinter() {
  // Static, so the returned reference stays valid after the call.
  static const i18n::PrinterWrapper english(i18n::LanguageTag::English);
  const i18n::PrinterWrapper* current = i18n::GetCurrentPrinter();
  return current ? *current : english;
}

void printHelpBlock(const i18n::PrinterWrapper& p, std::string_view heading, std::string_view line) {
  // Only the heading is translated here; a caller passes `line` already translated where that is
  // wanted.
  p.Printf(heading);
  printLine(fmt::format("  {}", line));
  printLine("");
}

}  // namespace orvex::storagetool::command
