// Support checks of a cluster version record ("VersionInfo"): the version
// header and spec members inlined in one JSON object.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace orvex::clusteraccess::clusterapi {

// "password", "cloud-init", "master-cloud-init" or "os-support-networkMode";
// any other feature, or a null record, is unsupported. Creates an empty
// "extendParam" when there is none.
bool Support(nlohmann::json& version, std::string_view feature, const nlohmann::json& params);

// Whether the operating system of `params` ("isQRNNode", "osType", "osVer",
// "networkMode") may use the network mode: the first matching support entry
// decides by its "networkMode.limit" label.
bool checkOSNetworkLimit(const nlohmann::json& version, const nlohmann::json& params);

// Whether the version names its images well enough to create nodes with.
bool IsValidate(const nlohmann::json& version);

}  // namespace orvex::clusteraccess::clusterapi
