#include "storagetool/commands/bucket/cors.h"

#include "storagetool/command/client_setup.h"
#include "storagetool/commands/bucket/file_config.h"
#include "vltclient/xml_bodies.h"

namespace orvex::storagetool::commands::bucket {
namespace {

FileConfigKind Kind() {
  using Options = FileConfigKind::Options;
  FileConfigKind kind;
  kind.noun = "cors configuration";
  kind.fetch = [](const std::string& bucket, const Options& options) -> vltclient::Result<FileConfigKind::Fetched> {
    auto r = command::vltClient()->GetBucketCors(bucket, options);
    if (!r) return std::unexpected(r.error());
    return FileConfigKind::Fetched{vltclient::BucketCorsToXml(*r), r->RequestId};
  };
  kind.load = xmlRecordLoader<vltclient::GetBucketCorsOutput, vltclient::BucketCors>("CORSConfiguration");
  kind.store = [](const std::string& bucket, const std::any& payload, const Options& options) {
    vltclient::SetBucketCorsInput input;
    static_cast<vltclient::BucketCors&>(input) = std::any_cast<const vltclient::BucketCors&>(payload);
    input.Bucket = bucket;
    return requestIdOf(command::vltClient()->SetBucketCors(&input, options));
  };
  kind.remove = [](const std::string& bucket, const Options& options) {
    return requestIdOf(command::vltClient()->DeleteBucketCors(bucket, options));
  };
  return kind;
}

common::Result<> RunCors(command::Invocation& in) {
  static const FileConfigKind kind = Kind();
  return RunFileConfig(in, kind);
}

const command::OptionSpec kLocalfile = LocalfileOption(
    "the cors configuration xml file which you want to get or put, only support when method is get or put");

}  // namespace

const command::CommandSpec kCors = FileConfigSpec({
    .word = "cors",
    .description = "get, put or delete bucket cors configuration",
    .localfile = &kLocalfile,
    .run = RunCors,
});

}  // namespace orvex::storagetool::commands::bucket
