#include "storagetool/framework/console.h"

#include <cstdio>

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/console_input.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/text.h"
#include "storagetool/framework/i18n/error_texts.h"

namespace orvex::storagetool::framework {
namespace {

common::Result<std::string> ReadAnswer(Console& console, std::string_view prompt, bool hidden) {
  console.line(prompt);
  console.flush();
  std::optional<std::string> line = console.readLine(hidden);
  if (!line) {
    console.line("an error occurred when input, errMsg: EOF");
    return common::Fail(common::CliErrorType{"EOF"});
  }
  return *line;
}

class StdioConsole : public Console {
 public:
  void write(std::string_view bytes) override { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }
  void flush() override { std::fflush(stdout); }
  std::optional<std::string> readLine(bool hidden) override {
    return hidden ? assist::ReadHiddenLine() : assist::ReadInputLine();
  }
};

}  // namespace

void Console::line(std::string_view text) {
  // One write: lines printed by several threads are never cut by another's.
  std::string whole;
  whole.reserve(text.size() + 1);
  whole.append(text);
  whole.push_back('\n');
  write(whole);
}

void Console::error(const common::CliErrorType& err) {
  if (err.kind == common::ErrKind::Skipped) return;
  // A tool error may quote what the service answered: escaped on a terminal.
  line(texts::Error(assist::TerminalLine(err.Error())));
}

// Warnings carry what the service answered: escaped on a terminal.
void Console::warn(const common::CliErrorType& err) { line(texts::Warn(assist::TerminalLine(err.Error()))); }

void Console::failure(const common::CliErrorType& err) {
  // Escaped where it was built: printed as it is.
  if (assist::CarriesText(err)) line(err.Error());
}

common::Result<std::string> Console::ask(std::string_view prompt) { return ReadAnswer(*this, prompt, false); }

common::Result<std::string> Console::askHidden(std::string_view prompt) {
  auto answer = ReadAnswer(*this, prompt, true);
  if (answer) line(std::string(answer->size(), '*'));
  return answer;
}

bool Console::confirm(std::string_view prompt) {
  auto answer = ask(prompt);
  if (!answer) return false;
  if (answer->empty()) return true;
  return common::ToLower(common::TrimSpace(*answer)) == "y";
}

Console& ProcessConsole() {
  static StdioConsole console;
  return console;
}

common::CliErrorType ErrorFailure(common::ErrKind kind, const common::CliErrorType& err) {
  return assist::Failure(kind, texts::Error(assist::TerminalLine(err.Error())));
}

common::CliErrorType ErrorFailureOnce(common::ErrKind kind, const common::CliErrorType& why) {
  return assist::CarriesText(why) ? assist::Failure(kind, why.Error()) : ErrorFailure(kind, why);
}

common::CliErrorType ReportNow(Console& console, const common::CliErrorType& err) {
  if (!assist::CarriesText(err)) return err;
  console.failure(err);
  return assist::NamedError(err.kind);
}

void printLine(std::string_view text) { ProcessConsole().line(text); }

const common::CliErrorType& SkipError() {
  static const common::CliErrorType skip{"SkipError", common::ErrTag::None, common::ErrKind::Skipped};
  return skip;
}

void printError(const common::CliErrorType& err) { ProcessConsole().error(err); }

void printWarn(const common::CliErrorType& err) { ProcessConsole().warn(err); }

common::Result<std::string> getUserInput(std::string_view prompt) { return ProcessConsole().ask(prompt); }

common::Result<std::string> getPasswordInput(std::string_view prompt) { return ProcessConsole().askHidden(prompt); }

bool confirm(std::string_view prompt) { return ProcessConsole().confirm(prompt); }

const i18n::PrinterWrapper& helpPrinter() {
  static const i18n::PrinterWrapper english(i18n::LanguageTag::English);
  const i18n::PrinterWrapper* current = i18n::GetCurrentPrinter();
  return current ? *current : english;
}

void printHelpBlock(Console& console, const i18n::PrinterWrapper& p, std::string_view heading, std::string_view line) {
  console.line(p.Sprintf(heading));
  console.line(fmt::format("  {}", line));
  console.line("");
}

}  // namespace orvex::storagetool::framework
