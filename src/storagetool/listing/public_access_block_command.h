// The five public-access-block commands: put, get and delete the block of a
// bucket, and read its policy and bucket public status.
#pragma once

#include <memory>
#include <string>

#include "common/errors.h"
#include "storagetool/command/command.h"
#include "vltclient/model_config.h"

namespace orvex::storagetool::listing {

// One of put-public-access-block, get-public-access-block,
// delete-public-access-block, get-bucket-policy-status,
// get-bucket-public-status.
std::shared_ptr<command::Command> initApiCommand(const std::string& name);

// "BlockPublicAcls=true,..." as the four settings; a setting not named stays
// false. Errors: the format message, "Invalid args, the value of %s can only
// set true or false.".
common::Result<vltclient::PublicAccessBlockConfiguration> parseBucketPublicAccessBlockConfig(const std::string& value);

}  // namespace orvex::storagetool::listing
