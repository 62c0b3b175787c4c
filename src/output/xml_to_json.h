// XML answers turned into JSON text for the output formatter.
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"

namespace orvex::output {

// The JSON text of an XML document: {"<root>": ...}. An element without
// attributes and child elements becomes its text; any other element an
// object with "-<attribute>" members, one member per child name (a list when
// the name repeats, in document order) and "#text" for non-blank text.
// "<", ">" and "&" stay as they are. A malformed document gives the parser's
// message as a plain error; a document too large for memory
// OUTPUT_OUT_OF_MEMORY_ERROR (ErrKind::AnswerTooLarge).
common::Result<std::string> ConvertXMLtoJson(std::string_view xml);

}  // namespace orvex::output
