// What the public-access-block and public status commands share beside
// RunOnBucket: the printed fields and the block's setting value.
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"
#include "vltclient/model_config.h"

namespace orvex::storagetool::commands::bucket {

// "Label:" and the value on the next line.
void printField(std::string_view label, std::string_view value);

// "BlockPublicAcls=true,..." as the four settings; a setting not named stays
// false. Errors: the format message, "Invalid args, the value of %s can only
// set true or false.".
common::Result<vltclient::PublicAccessBlockConfiguration> parseBucketPublicAccessBlockConfig(const std::string& value);

}  // namespace orvex::storagetool::commands::bucket
