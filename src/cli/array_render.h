// Rendering of an array parameter outside the body by the swagger 2
// collection format or the OpenAPI 3 style, and the collection of its
// entries from a position map.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/param_model.h"

namespace orvex::cli {

// Each returns "" for a style or format it does not take.
std::string swag3StyleArrayRender(const std::vector<std::string>& values, std::string_view name,
                                  std::string_view style, bool explode);
std::string swag2CollectionFormatArrayRender(const std::vector<std::string>& values, std::string_view name,
                                             std::string_view format);
std::string swag3QueryStyleArrayRender(const std::vector<std::string>& values, std::string_view name,
                                       std::string_view style, bool explode);
std::string swag2QueryCollectionFormatArrayRender(const std::vector<std::string>& values, std::string_view name,
                                                  std::string_view format);

// The text of an array parameter at `position` ("path", "query", "header",
// "cookie", "formData"): its style when the position takes it, else its
// collection format when taken, else the position's fallback.
std::string RenderArrayForPosition(std::string_view position, const std::vector<std::string>& values,
                                   std::string_view name, const common::InnerParam& api);

// Whether the map entry (key, param) belongs to the array parameter `api`.
bool isMatchedNonBodyParam(const common::InputParam& param, std::string_view key, const common::InnerParam& api);

// The values of the entries of `map` that belong to `api`, in map order, and
// their masked copies ("****" for a secret entry when `mask` says so).
struct CollectedValues {
  std::vector<std::string> values;
  std::vector<std::string> masked;
  bool anySecret = false;  // some value is marked IsEncrypt
  bool empty() const { return values.empty(); }
};
CollectedValues CollectArrayValues(const common::InputParams& map, const common::InnerParam& api, bool mask);

}  // namespace orvex::cli
