#include "storagetool/commands/bucket/cors.h"

#include "storagetool/commands/bucket/file_config.h"
#include "vltclient/xml_bodies.h"

namespace orvex::storagetool::commands::bucket {
namespace {

FileConfigKind Kind() {
  using Options = FileConfigKind::Options;
  FileConfigKind kind;
  kind.noun = "cors configuration";
  kind.fetch = [](vltclient::VltClient& client, const std::string& bucket,
                  const Options& options) -> vltclient::Result<FileConfigKind::Fetched> {
    auto r = client.GetBucketCors(bucket, options);
    if (!r) return std::unexpected(r.error());
    return FileConfigKind::Fetched{vltclient::BucketCorsToXml(*r), r->RequestId};
  };
  kind.load = xmlRecordLoader<vltclient::GetBucketCorsOutput, vltclient::BucketCors>("CORSConfiguration");
  kind.store = [](vltclient::VltClient& client, const std::string& bucket, const std::any& payload,
                  const Options& options) {
    vltclient::SetBucketCorsInput input;
    static_cast<vltclient::BucketCors&>(input) = std::any_cast<const vltclient::BucketCors&>(payload);
    input.Bucket = bucket;
    return requestIdOf(client.SetBucketCors(&input, options));
  };
  kind.remove = [](vltclient::VltClient& client, const std::string& bucket, const Options& options) {
    return requestIdOf(client.DeleteBucketCors(bucket, options));
  };
  return kind;
}

common::Result<> RunCors(const FileConfigArgs& args, framework::RunContext& ctx) {
  static const FileConfigKind kind = Kind();
  return RunFileConfig(args, ctx, kind);
}

const framework::OptionSpec kLocalfile = LocalfileOption(
    "the cors configuration xml file which you want to get or put, only support when method is get or put");

}  // namespace

const framework::CommandSpec kCors = FileConfigSpec({
    .word = "cors",
    .description = "get, put or delete bucket cors configuration",
    .localfile = &kLocalfile,
    .run = RunCors,
});

}  // namespace orvex::storagetool::commands::bucket
