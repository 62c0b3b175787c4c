// A shell-completion request: the line and cursor position that bash passes
// in COMP_LINE / COMP_POINT, split into words, and the printers of the answer.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::cli {

struct Complete {
  std::string CurrentArgs;             // the word being completed ("" after a blank)
  std::vector<std::string> Args;       // positional words after the program name
  std::vector<std::string> Parameter;  // option words, last typed first
};

struct Suggest {
  std::string Text;
  std::string Description;
};

// Reads COMP_LINE and COMP_POINT; none when the shell is not completing.
// Under a UTF-8 locale bash counts COMP_POINT in characters: it is turned
// into the byte offset that ParseCompletion takes.
std::optional<Complete> ParseAutoCompletionForBash();

// The byte offset in `line` after its first `chars` UTF-8 characters (an
// invalid byte counts as one character); past the end, the excess is added.
size_t ByteOffsetOfChar(std::string_view line, long long chars);

// `point` is the cursor position as decimal text (a byte offset).
std::optional<Complete> ParseCompletion(std::string_view line, std::string_view point);

// The words of the first `length` bytes of `line`; never empty.
std::vector<std::string> parseLineForAutoCompletion(std::string_view line, size_t length);

// One passing suggestion per line (only the part after "=" when the current
// word holds "=").
void PrintAutoComplete(std::ostream& out, const std::vector<Suggest>& suggestions,
                       std::string_view currentWord);

// The same selection as one JSON array line of {"Text","Description"}.
void PrintAutoCompleteForToolKit(std::ostream& out, const std::vector<Suggest>& suggestions,
                                 std::string_view currentWord);

// Sorts suggestions: "--cli-region" first, then "(required) " descriptions,
// then by text.
void sortPromptSuggest(std::vector<Suggest>& suggestions);

// The reverse of the quoted form in which completion offers values
// (util::Quote); text not in quoted form comes back unchanged.
std::string UnquoteValue(std::string_view value);

}  // namespace orvex::cli
