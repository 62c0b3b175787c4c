// Hand-over to the two command sets that run inside the client without its
// generic API machinery: the object-storage tool ("vlt") and the
// container-cluster commands ("qke").
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "common/param_model.h"
#include "config/profile.h"
#include "model/context.h"

namespace orvex::cli {

// The entries of the two tools. The storage tool's entry ends the process
// itself; the cluster tool's returns. Empty: the tool is not in this build.
struct ToolEntries {
  std::function<void(const std::vector<std::string>& args, std::string_view cloudType)> VltRun;
  std::function<void(const std::vector<std::string>& args)> QkeRun;
  // Whether the cluster command's option takes a value (and so may take the
  // next word as it); false for unknown commands and options.
  std::function<bool(std::string_view command, std::string_view option)> QkeOptionTakesValue;
  // The storage tool's share settings, set just before it runs.
  std::function<void(std::string_view console, std::string_view keyPrefix, std::string_view iv)> SetVltShare;
};
ToolEntries& Tools();

// Storage tool bridge: checks the edition and mode, prepares the words and
// credentials and runs the tool. Prints its own failures.
void handleVltCommand(const std::vector<std::string>& args);

// The line is a cluster command on this edition: "qke" followed by a cluster
// command's name or the cluster root's "--version". Its words after "qke"
// belong to the cluster commands' own parser, so start-up leaves their order
// alone and the dispatcher does not parse them.
bool isQkeSupportCommand(const std::vector<std::string>& args);

// The options typed after "qke", read the way the cluster commands read them
// (a value as the next word where the option takes one, "-h" as "--help"):
// the names the bridge looks at to decide about credentials and the profile.
common::InputParams ClusterCommandParams(const std::vector<std::string>& args);

// Cluster bridge: the user's own credentials, or those of the profile. A
// failure before the cluster command runs (no such tool, no usable profile or
// region) is printed and ends the process with status 1, as the command's
// own failures do.
void handleQkeCommand(model::Context& ctx, const std::vector<std::string>& args);

struct PlainAkSk {
  std::string Ak, Sk, SecurityToken;
};
// The plain access key, secret key and security token of an AK/SK, assumed
// role or single-sign-on profile.
common::Result<PlainAkSk> getAkSkFromProfile(const config::Profile& profile);

}  // namespace orvex::cli
