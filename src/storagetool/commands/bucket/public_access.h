// What the public-access-block and public status commands share: a bare
// bucket URL, one request, its fields printed or its failure.
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"
#include "storagetool/command/declaration.h"
#include "vltclient/client_error.h"
#include "vltclient/model_config.h"

namespace orvex::storagetool::commands::bucket {

// Checks the URL, prints the start line and runs `request` on the bucket.
common::Result<> RunOnBucket(command::Invocation& in, common::Result<> (*request)(command::Invocation&,
                                                                                   const std::string& bucket));
// "Label:" and the value on the next line.
void printField(std::string_view label, std::string_view value);
// Prints the service's failure; the run's final error.
common::Result<> requestFailed(const vltclient::Error& e);

// "BlockPublicAcls=true,..." as the four settings; a setting not named stays
// false. Errors: the format message, "Invalid args, the value of %s can only
// set true or false.".
common::Result<vltclient::PublicAccessBlockConfiguration> parseBucketPublicAccessBlockConfig(const std::string& value);

}  // namespace orvex::storagetool::commands::bucket
