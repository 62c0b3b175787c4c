// Kind checks of decoded JSON records: each record names the kind of each
// member it knows. A JSON null stands for an absent member; a member of
// another kind is a decoding failure; members the record does not know are
// ignored.
#pragma once

#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/errors.h"

namespace orvex::clusteraccess::clusterapi {

enum class Kind { Text, Bool, Int, Any, Object, List, TextMap };

struct Field;
// A record's members: constant tables, so that no schema is built when the
// program starts.
using Schema = std::span<const Field>;

struct Field {
  std::string_view key;
  Kind kind;
  const Schema* nested = nullptr;  // Object: its members; List: its items' members
  Kind item = Kind::Any;           // List of plain values: their kind
};

// Checks `value` against `schema`; the error names the member:
// `member "spec.version" holds a number, not a text`.
common::Result<void> Check(const nlohmann::json& value, const Schema& schema, std::string_view path = "");

// Parses `text` as JSON. Fails with the parser's message.
common::Result<nlohmann::json> ParseJson(std::string_view text);

}  // namespace orvex::clusteraccess::clusterapi
