/*
 * Supplies the website-specific parts of a generic command that gets, puts or deletes a bucket
 * configuration kept in an XML file. Kind() gathers the fetch, load, store and remove steps, and
 * RunFileConfig is given them together with the arguments. Load and store are tied by type: what
 * the loader produces travels as std::any and is unpacked again in store.
 */
#include "storagetool/commands/bucket/website.h"

#include "storagetool/commands/bucket/file_config.h"
#include "vltclient/xml_bodies.h"

namespace orvex::storagetool::commands::bucket {
namespace {

FileConfigKind Kind() {
  using Options = FileConfigKind::Options;
  FileConfigKind kind;
  kind.noun = "website configuration";
  kind.fetch = [](vltclient::VltClient& client, const std::string& bucket,
                  const Options& options) -> vltclient::Result<FileConfigKind::Fetched> {
    auto r = client.GetBucketWebsiteConfiguration(bucket, options);
    if (!r) return std::unexpected(r.error());
    // Keeps the XML text and the request id together, as both come from the one reply.
    return FileConfigKind::Fetched{vltclient::ConvertWebsiteConfigurationToXml(*r, false).data, r->RequestId};
  };
  kind.load = xmlRecordLoader<vltclient::GetBucketWebsiteConfigurationOutput, vltclient::BucketWebsiteConfiguration>(
      "WebsiteConfiguration");
  kind.store = [](vltclient::VltClient& client, const std::string& bucket, const std::any& payload,
                  const Options& options) {
    vltclient::SetBucketWebsiteConfigurationInput input;
    // The any_cast needs exactly the type given as the loader's second template argument; another
    // type would throw std::bad_any_cast. Change the two together.
    static_cast<vltclient::BucketWebsiteConfiguration&>(input) =
        std::any_cast<const vltclient::BucketWebsiteConfiguration&>(payload);
    input.Bucket = bucket;
    return requestIdOf(client.SetBucketWebsiteConfiguration(&input, options));
  };
  kind.remove = [](vltclient::VltClient& client, const std::string& bucket, const Options& options) {
    return requestIdOf(client.DeleteBucketWebsiteConfiguration(bucket, options));
  };
  return kind;
}

common::Result<> RunWebsite(const FileConfigArgs& args, framework::RunContext& ctx) {
  // Built on the first run and kept for the life of the process, so later runs reuse the same
  // functions.
  static const FileConfigKind kind = Kind();
  return RunFileConfig(args, ctx, kind);
}

// Defined ahead of kWebsite so that it is initialized before its address is passed to
// FileConfigSpec.
const framework::OptionSpec kLocalfile = LocalfileOption(
    "the website configuration xml file which you want to get or put, only support when method is get or put");

}  // namespace

const framework::CommandSpec kWebsite = FileConfigSpec({
    .word = "website",
    .description = "get, put or delete bucket website configuration",
    .localfile = &kLocalfile,
    .run = RunWebsite,
});

}  // namespace orvex::storagetool::commands::bucket
