#include "clusteraccess/gateway/error_response.h"

#include <nlohmann/json.hpp>

namespace orvex::clusteraccess::gateway {

std::pair<std::string, std::string> QKEErrorResponse::Decode(std::string_view body) const {
  QKEErrorResponse copy = *this;
  if (body.empty()) return {"", ""};
  nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return {"", ""};
  for (auto [key, field] : {std::pair{"errorCode", &copy.ErrorCode}, std::pair{"errorMessage", &copy.ErrorMessage}}) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) continue;
    if (!it->is_string()) return {"", ""};
    *field = it->get<std::string>();
  }
  return {copy.ErrorCode, copy.ErrorMessage};
}

}  // namespace orvex::clusteraccess::gateway
