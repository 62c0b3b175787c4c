// Character data of XML elements kept byte for byte. The documents are
// parsed with escapes left in place (pugixml would end a value at a
// decoded NUL), and the text is decoded here into a std::string that may
// hold any byte.
#pragma once

#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace orvex::vltclient {

// The parse options of every reader that decodes with XmlCharacterData:
// the defaults without escape decoding, blanks-only text kept.
inline constexpr unsigned int kRawTextParseOptions =
    (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_ws_pcdata;

// Resolves the five named entities and numeric references (&#N;, &#xH;)
// of raw character data, code point 0 included; anything else (an unknown
// entity, a malformed or out-of-range reference) stays as written.
std::string DecodeXmlCharacterData(std::string_view raw);

// The text of `element`: its character data decoded and its CDATA
// sections as they are, in document order; child elements are skipped.
// REQUIRES: the document was parsed with kRawTextParseOptions.
std::string XmlCharacterData(pugi::xml_node element);

}  // namespace orvex::vltclient
