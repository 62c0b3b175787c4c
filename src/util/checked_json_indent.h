// The re-indenting of a JSON text that is already known to be JSON: the
// layout IndentJson gives, without checking the text a second time, so a
// large answer checked as it arrived is printed at about copying speed.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "util/json_check.h"

namespace orvex::util {

// Hands `sink` the text laid out exactly as IndentJson(text, prefix, indent)
// gives it, in pieces of about 64 KiB. With `convertEscapes`, each key and
// string holding a backslash passes through unicodeToChinese (which must not
// fail on the text: see StreamPrettyJson).
// REQUIRES: `text` is one JSON value as IndentJson takes it (JsonChecker
// judged it Valid). Any other text gives some output read from within the
// text's bounds, never a crash. `cuts`, the JsonChecker's Cuts of the
// text: the pieces between them are laid out on several threads at once
// (a few held at a time), the same text.
void IndentCheckedJson(std::string_view text, std::string_view prefix, std::string_view indent, bool convertEscapes,
                       const std::function<void(std::string_view)>& sink, std::span<const JsonCut> cuts = {});

}  // namespace orvex::util
