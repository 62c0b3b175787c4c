/*
 * Turns the decoded endpoints member into one internal and one external address. GetEndpoints
 * offers the value to FromList first; a nullopt from there means the value is no usable list, and
 * the record form gets its turn. The checks against the constant schemas run before texts are
 * read, so a known member of the wrong kind rejects its whole form.
 */
#include "clusteraccess/clusterapi/endpoints.h"

#include <optional>

#include "clusteraccess/clusterapi/schema.h"
#include "common/text.h"

namespace orvex::clusteraccess::clusterapi {
namespace {

constexpr Field kEndpointFields[] = {{"url", Kind::Text}, {"type", Kind::Text}, {"status", Kind::Text}};
constexpr Schema kEndpoint{kEndpointFields};
constexpr Field kEndpointsFields[] = {{"internal", Kind::Text}, {"external", Kind::Text}};
constexpr Schema kEndpoints{kEndpointsFields};

std::string Text(const nlohmann::json& record, const char* key) {
  auto it = record.find(key);
  return it != record.end() && it->is_string() ? it->get<std::string>() : "";
}

std::optional<EndpointPair> FromList(const nlohmann::json& list) {
  if (!list.is_array() || list.empty()) return std::nullopt;
  for (const auto& e : list) {
    // The full list is checked before a record is used, so a bad last entry discards the good ones
    // too. Null entries pass here and are skipped below.
    if (!e.is_null() && (!e.is_object() || !Check(e, kEndpoint))) return std::nullopt;
  }
  EndpointPair out;
  for (const auto& e : list) {
    if (e.is_null()) continue;
    std::string type = common::ToLower(Text(e, "type")), url = Text(e, "url");
    if (type.empty() || url.empty()) continue;
    if (type == "internal") out.internal = url;
    if (type == "external") out.external = url;
  }
  return out;
}

}  // namespace

EndpointPair GetEndpoints(const nlohmann::json& endpoints) {
  if (endpoints.is_null()) return {};
  if (auto list = FromList(endpoints)) return *list;
  if (endpoints.is_object() && Check(endpoints, kEndpoints)) {
    return {Text(endpoints, "internal"), Text(endpoints, "external")};
  }
  return {};
}

}  // namespace orvex::clusteraccess::clusterapi
