// Helpers of the cluster API records that no command uses yet: host spec
// defaults, version support checks, network-interface tests and the
// remove-nodes task. Records are held as decoded JSON objects.
#pragma once

#include <nlohmann/json.hpp>

#include "common/errors.h"

namespace orvex::clusteraccess::clusterapi {

// The operating-system label of a host spec that names none.
inline constexpr std::string_view kDefaultHostOS = "Linux";

struct HostSpec {
  nlohmann::json doc = nlohmann::json::object();
  bool IsDynamic = false;  // never written to JSON

  // With an elastic IP asked for: a single "id" joins "ids"; no ids and an
  // EIP "num" of 0 take the host "num"; IsDynamic when there are no ids.
  // Then the default OS, and "chargingMode" in "extendParam" as a whole
  // billing mode (a number truncated, anything else 0).
  void Initialize();
};

// "ipBlock" is not empty / "fixedIps" has entries / neither.
bool IsIPBlock(const nlohmann::json& nic);
bool IsFixedIps(const nlohmann::json& nic);
bool IsEmpty(const nlohmann::json& nic);

// An empty "apiVersion" becomes "v3", an empty "kind" "RemoveNodesTask".
void SetDefaultValue(nlohmann::json& removeNodesTask);
// Decodes `login` (JSON) into "spec"."login": "sshKey" and "userPassword"
// {"username", "password"}. Fails with "parse login param for remove node
// failed: <cause>".
common::Result<void> SetLogin(nlohmann::json& removeNodesTask, std::string_view login);

}  // namespace orvex::clusteraccess::clusterapi
