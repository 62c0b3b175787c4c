// The cloud URL of a command line: its parts, or its refusal as the run's
// InvalidArgsError.
#pragma once

#include <string>

#include "common/errors.h"
#include "storagetool/framework/line_words.h"
#include "storagetool/framework/run_context.h"

namespace orvex::storagetool::framework {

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

// The URL of `words` (CheckedUrl), and the same split into bucket and key:
// a refusal carries its text (InvalidArgsError, printed by the run loop).
common::Result<std::string> UrlOf(const LineWords& words, const RunContext& ctx);
common::Result<BucketAndKey> BucketAndKeyOf(const LineWords& words, const RunContext& ctx);

}  // namespace orvex::storagetool::framework
