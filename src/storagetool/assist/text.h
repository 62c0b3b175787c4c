// Small text helpers of the storage tool.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/text.h"

namespace orvex::storagetool::assist {

using common::EscapeControls;

// Text the service sent (names, messages, request ids, header values), as
// the tool prints it: everything the tool prints goes to standard output, so
// it is escaped (EscapeControls) when standard output is a terminal, byte
// for byte when it is not. The tool log keeps the text as it came.
std::string TerminalText(std::string_view s);

// A line the tool made around what the service sent: the line breaks it
// starts or ends with are the tool's own and stay; the rest is TerminalText.
std::string TerminalLine(std::string_view s);

// TerminalText of each line of `s`, its line ends ("\n") kept: for the
// documents the service sent.
std::string TerminalLines(std::string_view s);

// Every `from` in `s` replaced by `to`, left to right.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to);

// 1, t, T, TRUE, true, True and 0, f, F, FALSE, false, False; nullopt for any
// other word.
std::optional<bool> ParseBoolWord(std::string_view word);

}  // namespace orvex::storagetool::assist
