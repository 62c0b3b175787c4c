#include "model/skeleton.h"

#include <array>

#include "common/run_mode.h"
#include "model/json_numbers.h"

namespace orvex::model {
namespace {

using Group = std::optional<nlohmann::json> Skeleton::*;

struct GroupName {
  std::string_view key;
  Group field;
  bool isMap;
};

constexpr std::array<GroupName, 6> kGroups{{
    {"header", &Skeleton::Header, true},
    {"path", &Skeleton::Path, true},
    {"query", &Skeleton::Query, true},
    {"formData", &Skeleton::FormData, true},
    {"cookie", &Skeleton::Cookie, true},
    {"body", &Skeleton::Body, false},
}};

const GroupName* FindGroup(std::string_view key) {
  for (const GroupName& g : kGroups)
    if (g.key == key) return &g;
  for (const GroupName& g : kGroups)
    if (common::EqualFold(g.key, key)) return &g;
  return nullptr;
}

}  // namespace

common::Result<Skeleton> DecodeSkeleton(std::string_view text, bool* isNull) {
  if (isNull) *isNull = false;
  // Parsed in document order so that a later spelling of a group wins.
  // Long integers keep their digits for the request they go into.
  std::optional<nlohmann::ordered_json> parsed = ParseOrderedJsonKeepingIntegers(text);
  if (!parsed) return common::Fail(common::CliErrorType{"invalid JSON document"});
  nlohmann::ordered_json& doc = *parsed;
  Skeleton out;
  if (doc.is_null()) {
    if (isNull) *isNull = true;
    return out;
  }
  if (!doc.is_object()) return common::Fail(common::CliErrorType{"the document is not a JSON object"});
  for (auto& [key, value] : doc.items()) {
    const GroupName* g = FindGroup(key);
    if (!g) continue;
    if (value.is_null()) {
      (out.*(g->field)).reset();
      continue;
    }
    if (g->isMap && !value.is_object()) {
      return common::Fail(common::CliErrorType{"the group " + std::string(g->key) + " is not a JSON object"});
    }
    // Within a group the key order carries no meaning.
    out.*(g->field) = nlohmann::json::parse(value.dump(), nullptr, false);
  }
  return out;
}

}  // namespace orvex::model
