// The cloud URL of a command line, its failure printed once and answered
// with InvalidArgsError.
#pragma once

#include <string>

#include "storagetool/command/cloud_url_command.h"

namespace orvex::storagetool::command {

// "vlt://" and a bucket name in lower case, nothing after it.
bool isBareBucketUrl(std::string_view url);

common::Result<std::string> preparedUrl(CloudUrlCommand& cmd);
// The URL split into bucket and key.
common::Result<BucketAndKey> preparedBucketAndKey(CloudUrlCommand& cmd);

}  // namespace orvex::storagetool::command
