// A JSON text parsed once by simdjson and searched in place: no tree of
// the whole document is built, only the values a search selects are copied.
//
//   auto doc = jmespath::ParseDocument(text);    // nullptr: not for this path
//   if (doc) found = expr->Search(*doc);
#pragma once

#include <memory>
#include <string_view>

#include "jmespath/jmespath.h"

namespace orvex::jmespath {

class Document;

// The parsed text, or nullptr when simdjson refuses it, when it nests deeper
// than `maxNesting`, holds an integer beyond 64 bits or an object with a
// repeated key: such texts are for the library's reader.
std::shared_ptr<const Document> ParseDocument(std::string_view text, int maxNesting);

// The decoded text as the library's reader builds it (integers as 64-bit
// integers, other numbers as doubles, members in the text's order, a
// repeated key in its first place with its last value); nullopt when
// simdjson refuses the text, it nests deeper than `maxNesting` or holds an
// integer beyond 64 bits.
std::optional<Json> DecodeDocument(std::string_view text, int maxNesting);

}  // namespace orvex::jmespath
