// The built-in feature rows, one per cloud type.
#pragma once

#include <array>
#include <string_view>

#include "storagetool/command/features/feature_config.h"

namespace orvex::storagetool::command::features {

// Commands every cloud type offers, whatever its row says.
inline constexpr std::array<std::string_view, 13> kAlwaysOnCommands = {
    "version", "help", "config", "rm", "stat", "abort", "clear", "archive", "mkdir", "sign", "cat", "hash", "download"};
// Commands taken from the row (missing: disabled).
inline constexpr std::array<std::string_view, 26> kRowCommands = {
    "ls", "mb", "cp", "sync", "restore", "chattri", "mv", "bucketpolicy", "update", "create-share", "share-ls",
    "share-cp", "put-public-access-block", "get-public-access-block", "delete-public-access-block",
    "get-bucket-policy-status", "get-bucket-public-status", "lifecycle", "check", "website", "custom-domain",
    "mirror-back-to-source", "object-tagging", "bucket-tagging", "cors", "encryption"};
inline constexpr std::array<std::string_view, 5> kGlobalFeatureNames = {"payer", "refreshAKSK", "useNewVersion",
                                                                        "storageClass", "shareV1"};

// The row of `cloudType`, or nullptr for an unknown code.
const FeatureConfig* CloudRow(std::string_view cloudType);

}  // namespace orvex::storagetool::command::features
