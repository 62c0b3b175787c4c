// The API server addresses of a cluster, read from its "endpoints" member,
// which comes either as a list of {url, type, status} records or as one
// {internal, external, ...} record.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace orvex::clusteraccess::clusterapi {

struct EndpointPair {
  std::string internal, external;
};

// A non-empty list: records with an empty type or url are skipped, the type
// is compared in lower case, a later record of a type overrides an earlier
// one. Otherwise the record form. Anything else (or none) gives two empty texts.
EndpointPair GetEndpoints(const nlohmann::json& endpoints);

}  // namespace orvex::clusteraccess::clusterapi
