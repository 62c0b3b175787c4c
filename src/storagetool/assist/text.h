// Small text helpers of the storage tool.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvex::storagetool::assist {

// `s` with what a terminal would act on written out: C0 controls and DEL as
// \xNN, C1 controls (U+0080..U+009F) as \u00NN, bytes that are not UTF-8 as
// \xNN. Printable text, other scripts included, stays as it is.
std::string EscapeControls(std::string_view s);

// A name the service sent, as the tool prints it: escaped (EscapeControls)
// when standard output is a terminal, byte for byte when it is not.
std::string TerminalText(std::string_view s);

// Every `from` in `s` replaced by `to`, left to right.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to);

// 1, t, T, TRUE, true, True and 0, f, F, FALSE, false, False; nullopt for any
// other word.
std::optional<bool> ParseBoolWord(std::string_view word);

}  // namespace orvex::storagetool::assist
