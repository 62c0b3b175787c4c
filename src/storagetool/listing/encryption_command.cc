#include "storagetool/listing/encryption_command.h"

#include "storagetool/command/client_setup.h"
#include "storagetool/listing/file_config_command.h"
#include "vltclient/xml_bodies.h"

namespace orvex::storagetool::listing {

std::shared_ptr<command::Command> initEncryptionCommand() {
  using Options = FileConfigKind::Options;
  FileConfigKind kind;
  kind.name = "encryption";
  kind.description = "get, put or delete bucket encryption configuration";
  kind.noun = "encryption configuration";
  kind.localfileHelp =
      "the encryption configuration xml file which you want to get or put, only support when method is get or put";
  kind.fetch = [](const std::string& bucket, const Options& options) -> vltclient::Result<FileConfigKind::Fetched> {
    auto r = command::vltClient()->GetBucketEncryption(bucket, options);
    if (!r) return std::unexpected(r.error());
    // The document as the S3 dialect writes it: the algorithm names stay as read.
    return FileConfigKind::Fetched{vltclient::ConvertEncryptionConfigurationToXml(*r, false, false).data,
                                   r->RequestId};
  };
  kind.load = xmlRecordLoader<vltclient::GetBucketEncryptionOutput, vltclient::BucketEncryptionConfiguration>(
      "ServerSideEncryptionConfiguration");
  kind.store = [](const std::string& bucket, const std::any& payload, const Options& options) {
    vltclient::SetBucketEncryptionInput input;
    static_cast<vltclient::BucketEncryptionConfiguration&>(input) =
        std::any_cast<const vltclient::BucketEncryptionConfiguration&>(payload);
    input.Bucket = bucket;
    return requestIdOf(command::vltClient()->SetBucketEncryption(&input, options));
  };
  kind.remove = [](const std::string& bucket, const Options& options) {
    return requestIdOf(command::vltClient()->DeleteBucketEncryption(bucket, options));
  };
  return makeFileConfigCommand(std::move(kind));
}

}  // namespace orvex::storagetool::listing
