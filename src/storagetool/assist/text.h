// Small text helpers of the storage tool.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvex::storagetool::assist {

// Double-quoted with backslash escapes, as error messages show values.
std::string GoQuote(std::string_view s);

// Every `from` in `s` replaced by `to`, left to right.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to);

// 1, t, T, TRUE, true, True and 0, f, F, FALSE, false, False; nullopt for any
// other word.
std::optional<bool> ParseBoolWord(std::string_view word);

}  // namespace orvex::storagetool::assist
