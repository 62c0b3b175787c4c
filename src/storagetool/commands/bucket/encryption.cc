#include "storagetool/commands/bucket/encryption.h"

#include "storagetool/commands/bucket/file_config.h"
#include "vltclient/xml_bodies.h"

namespace orvex::storagetool::commands::bucket {
namespace {

FileConfigKind Kind() {
  using Options = FileConfigKind::Options;
  FileConfigKind kind;
  kind.noun = "encryption configuration";
  kind.fetch = [](vltclient::VltClient& client, const std::string& bucket,
                  const Options& options) -> vltclient::Result<FileConfigKind::Fetched> {
    auto r = client.GetBucketEncryption(bucket, options);
    if (!r) return std::unexpected(r.error());
    // The document as the S3 dialect writes it: the algorithm names stay as read.
    return FileConfigKind::Fetched{vltclient::ConvertEncryptionConfigurationToXml(*r, false, false).data,
                                   r->RequestId};
  };
  kind.load = xmlRecordLoader<vltclient::GetBucketEncryptionOutput, vltclient::BucketEncryptionConfiguration>(
      "ServerSideEncryptionConfiguration");
  kind.store = [](vltclient::VltClient& client, const std::string& bucket, const std::any& payload,
                  const Options& options) {
    vltclient::SetBucketEncryptionInput input;
    static_cast<vltclient::BucketEncryptionConfiguration&>(input) =
        std::any_cast<const vltclient::BucketEncryptionConfiguration&>(payload);
    input.Bucket = bucket;
    return requestIdOf(client.SetBucketEncryption(&input, options));
  };
  kind.remove = [](vltclient::VltClient& client, const std::string& bucket, const Options& options) {
    return requestIdOf(client.DeleteBucketEncryption(bucket, options));
  };
  return kind;
}

common::Result<> RunEncryption(const FileConfigArgs& args, framework::RunContext& ctx) {
  static const FileConfigKind kind = Kind();
  return RunFileConfig(args, ctx, kind);
}

const framework::OptionSpec kLocalfile = LocalfileOption(
    "the encryption configuration xml file which you want to get or put, only support when method is get or put");

}  // namespace

const framework::CommandSpec kEncryption = FileConfigSpec({
    .word = "encryption",
    .description = "get, put or delete bucket encryption configuration",
    .localfile = &kLocalfile,
    .run = RunEncryption,
});

}  // namespace orvex::storagetool::commands::bucket
