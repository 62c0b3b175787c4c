// One operation of the cluster service's REST API, described as data and
// sent through the REST layer: the shape every sub-client operation shares.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "clusteraccess/rest/result.h"

namespace orvex::clusteraccess::gateway {

struct UserOption {
  std::string ProjectID;
  std::map<std::string, std::string> Params;  // carried, never sent
};

struct GeneralOption {
  UserOption User;
  std::string ClusterID;
};

inline constexpr std::string_view kJson = "application/json";
inline constexpr std::string_view kJsonUtf8 = "application/json;charset=UTF-8";

struct Call {
  std::string method;
  std::string path;  // "%s" places filled from `ids` in order
  std::vector<std::pair<std::string, std::string>> ids;  // (what, id), each one path segment
  std::string contentType = std::string(kJson);
  std::vector<std::pair<std::string, std::string>> query;  // sent when the value is not empty
  std::map<std::string, std::string> headers;               // sent when the value is not empty
  std::optional<nlohmann::json> body;
  rest::RateLimiter* throttle = nullptr;
  bool errorDecoder = true;          // the service's error body read into the result
  std::string sendErrorPrefix;       // put before a failed send's text, or none
  bool decodeBody = true;            // a successful body is JSON
  std::string decodeErrorPrefix;     // put before a decoding failure's text, or none
};

struct CallResult {
  rest::Result Response;
  nlohmann::json Payload;  // the decoded body
};

// Builds, signs with `auth`, sends and decodes one call.
common::Result<void> Perform(const rest::RESTClient& rest, const rest::AuthProvider* auth, const Call& call,
                             CallResult& result);

}  // namespace orvex::clusteraccess::gateway
