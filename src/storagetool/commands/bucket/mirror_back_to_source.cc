/*
 * Describes one bucket setting to the shared file-config code as a set of callbacks for fetching,
 * loading, storing and removing the rules. What load returns is what store receives as its
 * payload, carried in a std::any, so the two must agree on its type.
 */
#include "storagetool/commands/bucket/mirror_back_to_source.h"

#include "storagetool/commands/bucket/file_config.h"
#include "storagetool/commands/bucket/config_files.h"

namespace orvex::storagetool::commands::bucket {
namespace {

FileConfigKind Kind() {
  using Options = FileConfigKind::Options;
  FileConfigKind kind;
  kind.noun = "mirrorBackToSource rule";
  kind.json = true;
  // On success the rules and the request id travel together; on failure the client's error is
  // passed on unchanged.
  kind.fetch = [](vltclient::VltClient& client, const std::string& bucket,
                  const Options& options) -> vltclient::Result<FileConfigKind::Fetched> {
    auto r = client.GetBucketMirrorBackToSource(bucket, options);
    if (!r) return std::unexpected(r.error());
    return FileConfigKind::Fetched{r->Rules, r->RequestId};
  };
  // The rules are the service's to judge: the bytes go unchanged.
  kind.load = [](const std::string& path) -> common::Result<std::any> {
    auto bytes = transferFileToByte(path);
    if (!bytes) return common::Fail(bytes.error());
    return std::any(std::move(*bytes));
  };
  kind.store = [](vltclient::VltClient& client, const std::string& bucket, const std::any& payload,
                  const Options& options) {
    vltclient::SetBucketMirrorBackToSourceInput input;
    input.Bucket = bucket;
    // The cast must name the exact type that load put into the std::any; if load held anything but
    // a std::string, this would throw std::bad_any_cast.
    input.Rules = std::any_cast<const std::string&>(payload);
    return requestIdOf(client.SetBucketMirrorBackToSource(input, options));
  };
  kind.remove = [](vltclient::VltClient& client, const std::string& bucket, const Options& options) {
    return requestIdOf(client.DeleteBucketMirrorBackToSource(bucket, options));
  };
  return kind;
}

common::Result<> RunMirrorBackToSource(const FileConfigArgs& args, framework::RunContext& ctx) {
  // Built on the first run and reused afterwards. It is const and its callbacks capture nothing,
  // so client, bucket and options reach them only as arguments.
  static const FileConfigKind kind = Kind();
  return RunFileConfig(args, ctx, kind);
}

const framework::OptionSpec kLocalfile = LocalfileOption(
    "the mirrorBackToSource rule file which you want to get or put, only support when method is get or put");

}  // namespace

// Objects in one source file are initialised from top to bottom, so kLocalfile has to stay above
// this definition to be complete when its address is passed.
const framework::CommandSpec kMirrorBackToSource = FileConfigSpec({
    .word = "mirror-back-to-source",
    .description = "set, get, or delete the mirrorBackToSource rule of a bucket",
    .localfile = &kLocalfile,
    .run = RunMirrorBackToSource,
});

}  // namespace orvex::storagetool::commands::bucket
