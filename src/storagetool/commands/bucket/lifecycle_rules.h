// The JSON document of lifecycle rules that `lifecycle` reads and writes:
// {"Rules": [...]} with every field of every record always written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "vltclient/model_lifecycle.h"

namespace orvex::storagetool::commands::bucket {

// Four spaces per level, no final line break; absent lists null, texts "",
// numbers 0, dates 0001-01-01T00:00:00Z; "<", ">" and "&" escaped.
std::string lifecycleRulesToJson(const std::vector<vltclient::LifecycleRule>& rules);

// The first JSON value of `text`. Keys match fields in any letter case; a key
// of no field, or a value of the wrong kind, is an error naming it.
common::Result<std::vector<vltclient::LifecycleRule>> lifecycleRulesFromJson(std::string_view text);

}  // namespace orvex::storagetool::commands::bucket
