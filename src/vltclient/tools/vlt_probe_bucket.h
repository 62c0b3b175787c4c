// Bucket commands of the storage client's test tool.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "vltclient/client.h"

namespace orvex::vltclient::probe {

// Runs the bucket command `args[0]` and returns what it got as JSON (an
// "error" key on failure); none when `args[0]` is no bucket command.
std::optional<nlohmann::json> runBucketCommand(VltClient& c, const std::vector<std::string>& args);

// The JSON form of a failure: "error", "kind" and, for service errors, "status" and "code".
nlohmann::json errorJson(const Error& e);

}  // namespace orvex::vltclient::probe
