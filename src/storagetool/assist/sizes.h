// Size texts ("50MB") and human-readable sizes and counts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/errors.h"

namespace orvex::storagetool::assist {

// Reads a size: a decimal integer with an optional unit KB, MB, GB or TB
// (powers of 1024, any letter case, no blank before the unit) or a trailing
// "B". Errors: the number parser's text ("strconv.ParseInt: parsing %q:
// invalid syntax" or "... value out of range"); a product that does not fit
// in 64 bits is out of range.
common::Result<int64_t> TranslateToInt64(std::string_view text);

// Human-readable size with two decimals and K, M, G or T before `unit`;
// "0" + unit for n <= 0, the plain number below 1024.
std::string NormalizeBytes(int64_t n, std::string_view unit);
// Sizes as summaries and records show them: NormalizeBytes(n, "B") when
// `humanReadable`, else the number and "B" ("0B" for n <= 0).
std::string ShownBytes(int64_t n, bool humanReadable);

// Human-readable count in powers of 1000: K, Mln, Bln.
std::string NormalizeCount(int64_t n, std::string_view unit);

// Signed decimal 64-bit integer, the whole text (no blanks); nullopt when not.
std::optional<int64_t> ParseDecimal(std::string_view text);

}  // namespace orvex::storagetool::assist
