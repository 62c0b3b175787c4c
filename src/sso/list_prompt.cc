/*
 * Prints a numbered list, then reads lines until one names a choice. Pick matches the trimmed
 * line, and a wrong answer costs one of the tries while a read failure ends the prompt at once.
 * All input comes line by line, so piped answers work like typed ones.
 */
#include "sso/list_prompt.h"

#include <charconv>

#include "common/console.h"
#include "config/terminal_input.h"

namespace orvex::sso {
namespace {

constexpr int kTries = 3;

// The choice an answer names: its number in the list, else its exact text.
const std::string* Pick(const std::string& answer, const std::vector<std::string>& choices) {
  // Exact text is tried first, so a choice that itself looks like a number can be picked by name.
  for (const std::string& c : choices) {
    if (c == answer) return &c;
  }
  size_t n = 0;
  auto [end, ec] = std::from_chars(answer.data(), answer.data() + answer.size(), n);
  // The whole answer must be a number: "2x" stops early, "-1" does not parse as unsigned, and 0 is
  // below the first choice.
  if (ec == std::errc() && end == answer.data() + answer.size() && n >= 1 && n <= choices.size()) {
    return &choices[n - 1];
  }
  return nullptr;
}

}  // namespace

common::Result<std::string> SelectFromList(std::string_view message, const std::vector<std::string>& choices) {
  if (choices.empty()) return common::Fail(common::CliErrorType{"nothing to choose from"});
  common::InfoWithOutLineWrap("? ");
  common::QuestionWithOutLineWrap(message);
  common::WriteText(nullptr, "\n");
  for (size_t i = 0; i < choices.size(); ++i) {
    common::WriteText(nullptr, "  " + std::to_string(i + 1) + ") " + choices[i] + "\n");
  }
  const std::string ask = "Enter a number (1-" + std::to_string(choices.size()) + ") or a name: ";
  for (int i = 0; i < kTries; ++i) {
    common::QuestionWithOutLineWrap(ask);
    auto line = config::ReadInputLine();
    if (!line) return common::Fail(line.error());
    // Pick points into choices; the return copies the text.
    if (const std::string* chosen = Pick(config::TrimSpace(*line), choices)) return *chosen;
    common::DoPrintln(common::kErrorStyle, "Not one of the choices: " + config::TrimSpace(*line));
  }
  return common::Fail(common::CliErrorType{"no valid choice"});
}

}  // namespace orvex::sso
