// The built-in feature rows, one per cloud type.
#pragma once

#include <array>
#include <string_view>

#include "storagetool/framework/features/feature_types.h"

namespace orvex::storagetool::framework::features {

inline constexpr std::array<std::string_view, 5> kGlobalFeatureNames = {"payer", "refreshAKSK", "useNewVersion",
                                                                        "storageClass", "shareV1"};

// The row of `cloudType`, or nullptr for an unknown code. A row names only
// the commands it disables (Enabled false) or constrains; every other
// command is offered as it is.
const FeatureConfig* CloudRow(std::string_view cloudType);

}  // namespace orvex::storagetool::framework::features
