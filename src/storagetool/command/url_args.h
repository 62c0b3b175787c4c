// The cloud URL of a command line: its parts, and its failure printed once
// and answered with InvalidArgsError.
#pragma once

#include <string>

#include "common/errors.h"
#include "storagetool/command/run_context.h"

namespace orvex::storagetool::command {

struct BucketAndKey {
  std::string bucket, key;
};

// Splits a URL into bucket and key and checks the bucket name. Errors:
// "cloud_url [%s] is not in well format", "bucket [%s] in cloud_url [%s] is
// not in well format".
common::Result<BucketAndKey> splitCloudUrl(std::string_view url);

// "cloud_url [%s] is not in well format".
common::CliErrorType NotWellFormatted(std::string_view url);

// "vlt://" and a bucket name in lower case, nothing after it.
bool isBareBucketUrl(std::string_view url);

common::Result<std::string> preparedUrl(CommandLine& line);
// The URL split into bucket and key.
common::Result<BucketAndKey> preparedBucketAndKey(CommandLine& line);

// The same without printing: the failure carries its text (InvalidArgsError,
// printed by the run loop).
common::Result<std::string> UrlOf(CommandLine& line);
common::Result<BucketAndKey> BucketAndKeyOf(CommandLine& line);

}  // namespace orvex::storagetool::command
