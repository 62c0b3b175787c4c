// Decoding and encoding of the JSON texts this folder reads and writes, with
// the decoder's failures turned into plain errors at the point of parsing.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/errors.h"

namespace orvex::resource {

// Decodes one JSON text (key order kept). Errors: plain, the decoder's text.
common::Result<nlohmann::ordered_json> DecodeJson(std::string_view bytes);

// The text of a decoder failure without the library's bracketed prefix.
std::string DecoderText(std::string_view what);

// The file form of the metadata cache: one tab per level, no line end after
// the closing brace; invalid UTF-8 is replaced rather than refused.
common::Result<std::string> EncodeFileJson(const nlohmann::ordered_json& value);

}  // namespace orvex::resource
