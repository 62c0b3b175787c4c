// A value written as a double-quoted text with backslash escapes.
#pragma once

#include <string>
#include <string_view>

namespace orvex::util {

enum class QuoteStyle {
  // \" \\ \a \b \f \n \r \t \v; other C0 controls, DEL and bytes that begin
  // no UTF-8 sequence as \xNN; UTF-8 text as it is.
  kUtf8,
  // Byte by byte: \" \\ \n \r \t; other C0 controls and DEL as \xNN; every
  // other byte as it is, UTF-8 or not (the storage tool's error messages).
  kBytes,
};

std::string Quote(std::string_view s, QuoteStyle style = QuoteStyle::kUtf8);

}  // namespace orvex::util
