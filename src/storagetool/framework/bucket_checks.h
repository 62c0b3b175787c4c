// What a run asks of a bucket before it works on it.
#pragma once

#include <string>

#include "common/errors.h"
#include "storagetool/framework/run_context.h"

namespace orvex::storagetool::framework {

// The bucket exists: without configured keys nothing is asked; a status of
// 300 to 499 other than 404 and 408 counts as present. Error: "Check the
// status of bucket [%s] failed, %s".
common::Result<> ensureBucket(const RunContext& ctx, const std::string& bucket);
common::Result<> ensureBucketByClient(const RunContext& ctx, const std::string& bucket,
                                      vltclient::VltClient& client);
// "enabled" or "disabled"; "unknown" when the bucket answers without
// telling. Error (the status then is "unknown"): "Check the fs status of
// bucket [%s] failed, %s".
common::Result<std::string> checkBucketFSStatus(const RunContext& ctx, const std::string& bucket);

}  // namespace orvex::storagetool::framework
