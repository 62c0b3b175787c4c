// The JSON forms of config.json and its records: key order and omission
// rules of the file, lenient key matching on reading (exact, else ignoring
// case; unknown keys ignored) and strict value types, so a hand-edited file
// with a wrong type is refused with a message naming the key.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/errors.h"
#include "config/configuration.h"

namespace orvex::config {

using ojson = nlohmann::ordered_json;

// The file form of a configuration (Crypter as held by the caller).
ojson ConfigurationToJson(const configuration& c);
ojson ProfileToJson(const Profile& p);
ojson CustomsToJson(const Customs& customs);
// Decodes one profile object of the file form into `out` (the inverse of
// ProfileToJson); errors name the offending key.
common::Result<void> ProfileFromJson(const ojson& v, Profile& out);

// Decodes config.json text into `out` (fields not in the text stay as they
// are). Errors are plain texts naming the offending key.
common::Result<void> DecodeConfiguration(std::string_view text, configuration& out);

// Indented with one tab per level, no final line end; <, >, & and the other
// characters a browser could misread are written as \u escapes.
std::string RenderIndented(const ojson& value);
// Compact, same escaping.
std::string RenderCompact(const ojson& value);

// Parses JSON text without throwing; the error is the parser's message.
common::Result<ojson> ParseJson(std::string_view text);

// Reads the members of `obj` into fields by name: `visit(index, value)` is
// called for each member whose key matches keys[index] exactly or, failing
// that, ignoring case; unknown members are skipped. The first form takes
// either view of json_node.h.
template <class Node, class Visit>
common::Result<void> ForEachKnownMemberOf(const Node& obj, std::initializer_list<std::string_view> keys,
                                          Visit&& visit);
template <class Visit>
common::Result<void> ForEachKnownMember(const ojson& obj, std::initializer_list<std::string_view> keys,
                                        Visit&& visit);

// Typed value readers: null leaves `out` unchanged; a wrong type is an error
// naming `where`.
common::Result<void> ReadString(const ojson& v, std::string_view where, std::string& out);
common::Result<void> ReadInt(const ojson& v, std::string_view where, long long& out);
common::Result<void> ReadBool(const ojson& v, std::string_view where, bool& out);

}  // namespace orvex::config

#include "config/config_json_inl.h"
