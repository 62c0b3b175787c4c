// The parameter groups of a JSON input file and of a skeleton file.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/errors.h"

namespace orvex::model {

// Each group is absent when the file leaves it out or gives null. The five
// named groups are JSON objects (name -> any value); Body is any value.
struct Skeleton {
  std::optional<nlohmann::json> Header;    // "header"
  std::optional<nlohmann::json> Path;      // "path"
  std::optional<nlohmann::json> Query;     // "query"
  std::optional<nlohmann::json> FormData;  // "formData"
  std::optional<nlohmann::json> Cookie;    // "cookie"
  std::optional<nlohmann::json> Body;      // "body"

  // True when at least one group is present (an empty object counts).
  bool HasAnyGroup() const { return Header || Path || Query || FormData || Cookie || Body; }
};

// Decodes one JSON document into a Skeleton. Keys match the group names
// exactly or, failing that, ignoring case (a later key for the same group
// wins); unknown keys are ignored. A document that is not an object or null,
// or a named group that is neither an object nor null, is a plain error.
// `isNull` is set when the whole document is null. Never throws.
common::Result<Skeleton> DecodeSkeleton(std::string_view text, bool* isNull = nullptr);

}  // namespace orvex::model
