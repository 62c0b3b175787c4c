// Include and exclude wildcards ("*" any run, "?" one character, "\*" and
// "\?" the characters themselves) as anchored regular expressions.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <re2/re2.h>

#include "common/errors.h"

namespace orvex::storagetool::assist {

// The RE2 text of a wildcard: "a*.txt" gives "^a.*?\.txt$".
std::string AdaptWildcards(std::string_view pattern);

// Compiles a user's wildcard. The dot matches every character, line feeds
// included, so that names holding one still match. Error: the compiler's text.
common::Result<std::shared_ptr<const re2::RE2>> CompileWildcardInput(std::string_view pattern);

}  // namespace orvex::storagetool::assist
