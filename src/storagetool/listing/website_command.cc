/*
 * Describes website configuration as a FileConfigKind and hands it to makeFileConfigCommand, which
 * returns the command. The kind carries four handlers: fetch, load, store and remove. Those
 * written here capture nothing and ask command::vltClient() for the client when they run, so
 * building the command needs no client.
 */
#include "storagetool/listing/website_command.h"

#include "storagetool/command/client_setup.h"
#include "storagetool/listing/file_config_command.h"
#include "vltclient/xml_bodies.h"

namespace orvex::storagetool::listing {

std::shared_ptr<command::Command> initWebsiteCommand() {
  using Options = FileConfigKind::Options;
  FileConfigKind kind;
  kind.name = "website";
  kind.description = "get, put or delete bucket website configuration";
  kind.noun = "website configuration";
  kind.localfileHelp =
      "the website configuration xml file which you want to get or put, only support when method is get or put";
  // The return type is spelled out because the two returns differ: an unexpected error and a
  // Fetched.
  kind.fetch = [](const std::string& bucket, const Options& options) -> vltclient::Result<FileConfigKind::Fetched> {
    auto r = command::vltClient()->GetBucketWebsiteConfiguration(bucket, options);
    if (!r) return std::unexpected(r.error());
    return FileConfigKind::Fetched{vltclient::ConvertWebsiteConfigurationToXml(*r, false).data, r->RequestId};
  };
  kind.load = xmlRecordLoader<vltclient::GetBucketWebsiteConfigurationOutput, vltclient::BucketWebsiteConfiguration>(
      "WebsiteConfiguration");
  kind.store = [](const std::string& bucket, const std::any& payload, const Options& options) {
    vltclient::SetBucketWebsiteConfigurationInput input;
    // Assigns only the configuration part of the input. The any_cast throws std::bad_any_cast for
    // a payload of another type, so this type and the loader's record type have to change
    // together.
    static_cast<vltclient::BucketWebsiteConfiguration&>(input) =
        std::any_cast<const vltclient::BucketWebsiteConfiguration&>(payload);
    input.Bucket = bucket;
    return requestIdOf(command::vltClient()->SetBucketWebsiteConfiguration(&input, options));
  };
  kind.remove = [](const std::string& bucket, const Options& options) {
    return requestIdOf(command::vltClient()->DeleteBucketWebsiteConfiguration(bucket, options));
  };
  return makeFileConfigCommand(std::move(kind));
}

}  // namespace orvex::storagetool::listing
