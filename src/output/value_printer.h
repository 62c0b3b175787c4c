// Printing a query result straight from the evaluator's value, in pieces,
// in the layout of formatJsonResult (keys sorted, two blanks per level),
// without the JSON copy, the encoded text and the re-indented text that
// the whole-text path holds at once.
#pragma once

#include <cstddef>
#include <ostream>

#include "jmespath/jmespath.h"
#include "jmespath/text_projection.h"
#include "jmespath/value.h"

namespace orvex::output {

// Whether PrintValue gives exactly the text of formatJsonResult: every
// string (keys too) needs no escape in JSON (no quote, backslash, control
// character, "<", ">", "&", U+2028, U+2029 or invalid UTF-8) and every
// number is finite. Texts that need one take the whole-text path, whose
// escapes are then turned back and checked over the whole text.
bool PrintableAsIs(const jmespath::Value& value);

// Prints the value as formatJsonResult lays it out, and a line end, to `w`
// (nullptr: standard output). REQUIRES: PrintableAsIs(value).
void PrintValue(const jmespath::Value& value, std::ostream* w);

// When `expression` projects a list, prints its result over `root` as
// PrintValue would, evaluating and printing one element at a time so that
// the list is never held: true. False, with nothing printed, for any other
// expression, a failing one, an empty result (isEmpty) or one that is not
// PrintableAsIs. The list it ranges over is evaluated once, its elements
// twice.
bool PrintProjected(const jmespath::Expression& expression, const jmespath::Value& root, std::ostream* w);

// How the walk of a list read from the text is shared: at most `threads`
// threads, walking stretches of at least `minBytes` of the text, up to four
// stretches per thread.
struct Sharing {
  size_t threads;
  size_t minBytes;
};
// Eight: on a 20 MB answer the walk still shortens by a third from four
// threads to eight, for no more processor time in all; a held stretch is
// small, so more of them cost little memory.
inline constexpr Sharing kDefaultSharing{8, size_t{1} << 20};

// PrintProjected over a projection read from the answer's text: the same
// text, or false with nothing printed in the same cases (a failing element
// included). A large list is walked in stretches on several threads; each
// element is read and evaluated once (a few again where a stretch began at
// a guess inside one); the result is held whole until it is printed, its
// strings as places in the text (output/held_layout.h).
bool PrintProjected(const jmespath::TextProjection& projected, std::ostream* w, Sharing sharing = kDefaultSharing);

}  // namespace orvex::output
