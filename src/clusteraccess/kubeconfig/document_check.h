// Faults of a loaded YAML document that yaml-cpp lets through but that
// would make it ambiguous to edit or impossible to write back.
#pragma once

#include <string>
#include <string_view>

#include <yaml-cpp/yaml.h>

namespace orvex::clusteraccess::kubeconfig {

// The first fault of `doc`, or "" when there is none: a key that appears
// twice in one mapping ("line 2: mapping key \"users\" already defined at
// line 1"), or a text or tag that is not UTF-8 ("line 3: invalid UTF-8
// text"). Lines count from 1.
std::string FindDocumentFault(const YAML::Node& doc);

// The first line of `text` that is not UTF-8 ("line 3: invalid UTF-8
// text"), or "". A text that begins as UTF-16 or UTF-32 does (the reader
// turns it into UTF-8) is not examined.
std::string FindEncodingFault(std::string_view text);

// A quoted scalar of `doc` that `text` (the document's UTF-8 text) does not
// close: yaml-cpp takes the rest of the file into it, where kubectl refuses
// the file ("line 2: found unexpected end of stream in a quoted scalar").
// "" when there is none, or for a text the reader decodes from UTF-16 or
// UTF-32.
std::string FindUnclosedQuote(const YAML::Node& doc, std::string_view text);

// yaml-cpp reads the escapes \N and \_ as the bare bytes 0x85 and 0xa0
// instead of the UTF-8 forms of U+0085 and U+00A0. In a document read from
// UTF-8 text (FindEncodingFault found nothing) those bytes come from the
// escapes only: each bare one in `doc`'s texts becomes its character.
void RestoreEscapedCharacters(YAML::Node doc);

}  // namespace orvex::clusteraccess::kubeconfig
