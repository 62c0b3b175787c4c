// The "key=value" tag options of the tagging commands.
#pragma once

#include <string>
#include <vector>

#include "common/errors.h"
#include "vltclient/model_config.h"

namespace orvex::storagetool::command {

// One Tag per "key=value", in the order given, duplicates kept. Errors (the
// whole list joined with ", " in each): "the tags are not specified",
// "Invalid tag [%s], one equal sign required", "Invalid tag [%s], tagKey
// cannot be empty", "Invalid tag [%s], tag cannot contain [,/|<>=*\]
// characters".
common::Result<std::vector<vltclient::Tag>> checkVltTaggingParamter(const std::vector<std::string>& tags);

}  // namespace orvex::storagetool::command
