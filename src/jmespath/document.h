// A JSON text read once into a flat list of values and searched in place:
// no tree of the whole document is built, only the values a search selects
// are copied. The text must outlive the document (strings point into it).
//
//   auto doc = jmespath::ParseDocument(text);    // nullptr: not for this path
//   if (doc) found = expr->Search(*doc);
#pragma once

#include <memory>
#include <string_view>

#include "jmespath/jmespath.h"

namespace orvex::jmespath {

class Document;

// The read text, or nullptr when it is not for this reader (see ReadSlots:
// not JSON, invalid UTF-8, deeper than `maxNesting`, an integer beyond 64
// bits, ...) or holds an object with a repeated key: such texts are for the
// library's reader.
std::shared_ptr<const Document> ParseDocument(std::string_view text, int maxNesting);

// The decoded text as the library's reader builds it (integers as 64-bit
// integers, other numbers as doubles, members in the text's order, a
// repeated key in its first place with its last value); nullopt when the
// text is not for this reader (as ParseDocument, repeated keys aside).
std::optional<Json> DecodeDocument(std::string_view text, int maxNesting);

}  // namespace orvex::jmespath
