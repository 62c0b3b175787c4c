// Splits a burst of console input (a paste, a fast typist) into the reads
// the editor handles one at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace orvex::lineeditor {

// The length of the first key of `pending`: a sequence of the key table
// (longest match, so ESC [ [ A stays whole); any other ESC [ or ESC O
// sequence up to its final byte (0x40 to 0x7E); ESC and one other character
// (Alt); one control byte (below 32, or 127); or else a run of other
// characters, never splitting a UTF-8 character. When `moreMayFollow` and
// the first key is cut short at the end of `pending`, 0: wait for more.
// REQUIRES: pending is not empty.
std::size_t NextKeyLength(std::string_view pending, bool moreMayFollow);

}  // namespace orvex::lineeditor
