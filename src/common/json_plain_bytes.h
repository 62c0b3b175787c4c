// Where a run of bytes that JSON text holds as they are ends. Strings make
// up most of a configuration file or an answer, so their readers and
// writers step over such runs sixteen bytes at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace orvex::common {

enum class JsonPlainBytes {
  // What a string holds as it is when read: printable ASCII and DEL, but the
  // quote and the backslash.
  Read,
  // What the renderer writes as it is: printable ASCII but the quote, the
  // backslash and the three characters it writes as \u escapes (<, >, &).
  Rendered,
};

// The index of the first byte at or after `from` that is not in `set`;
// s.size() when there is none.
// REQUIRES: from <= s.size().
size_t SkipJsonPlainBytes(std::string_view s, size_t from, JsonPlainBytes set);

}  // namespace orvex::common
