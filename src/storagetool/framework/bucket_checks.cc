#include "storagetool/framework/bucket_checks.h"

#include <fmt/format.h>

namespace orvex::storagetool::framework {
namespace {

// The bucket answered, if only to refuse: it exists.
bool CountsAsPresent(const vltclient::Error& e) {
  const vltclient::VltError* s = e.Service();
  return s && s->StatusCode >= 300 && s->StatusCode < 500 && s->StatusCode != 404 && s->StatusCode != 408;
}

common::CliErrorType NoClient() { return common::CliErrorType{"the storage client is not set up"}; }

}  // namespace

common::Result<> ensureBucket(const RunContext& ctx, const std::string& bucket) {
  if (!ctx.settings.hasKeys) return {};
  if (!ctx.client) return common::Fail(NoClient());
  return ensureBucketByClient(ctx, bucket, *ctx.client);
}

common::Result<> ensureBucketByClient(const RunContext& ctx, const std::string& bucket,
                                      vltclient::VltClient& client) {
  auto r = client.HeadBucket(bucket, ctx.payerOptions());
  if (r || CountsAsPresent(r.error())) return {};
  return common::Fail(
      common::CliErrorType{fmt::format("Check the status of bucket [{}] failed, {}", bucket, r.error().Message())});
}

common::Result<std::string> checkBucketFSStatus(const RunContext& ctx, const std::string& bucket) {
  if (!ctx.client) return common::Fail(NoClient());
  vltclient::GetBucketMetadataInput input;
  input.Bucket = bucket;
  auto r = ctx.client->GetBucketMetadata(input, ctx.payerOptions());
  if (!r) {
    if (CountsAsPresent(r.error())) return std::string("unknown");
    return common::Fail(
        common::CliErrorType{fmt::format("Check the fs status of bucket [{}] failed, {}", bucket, r.error().Message())});
  }
  return std::string(r->FSStatus == "Enabled" ? "enabled" : "disabled");
}

}  // namespace orvex::storagetool::framework
