/*
 * Describes one bucket command as a set of texts and callbacks and leaves the running of it to the
 * shared file-config command. The fetch, store and remove callbacks each make one client call,
 * while load turns the local file into the payload that store later sends.
 */
#include "storagetool/listing/mirror_back_to_source_command.h"

#include "storagetool/command/client_setup.h"
#include "storagetool/listing/config_files.h"
#include "storagetool/listing/file_config_command.h"

namespace orvex::storagetool::listing {

std::shared_ptr<command::Command> initMirrorBackToSourceCommand() {
  using Options = FileConfigKind::Options;
  FileConfigKind kind;
  kind.name = "mirror-back-to-source";
  kind.description = "set, get, or delete the mirrorBackToSource rule of a bucket";
  kind.noun = "mirrorBackToSource rule";
  kind.localfileHelp =
      "the mirrorBackToSource rule file which you want to get or put, only support when method is get or put";
  kind.json = true;
  // Pairs the rules text with its request id; a service error goes back to the caller without
  // being printed here.
  kind.fetch = [](const std::string& bucket, const Options& options) -> vltclient::Result<FileConfigKind::Fetched> {
    auto r = command::vltClient()->GetBucketMirrorBackToSource(bucket, options);
    if (!r) return std::unexpected(r.error());
    return FileConfigKind::Fetched{r->Rules, r->RequestId};
  };
  // The rules are the service's to judge: the bytes go unchanged.
  kind.load = [](const std::string& path) -> common::Result<std::any> {
    auto bytes = transferFileToByte(path);
    if (!bytes) return common::Fail(bytes.error());
    return std::any(std::move(*bytes));
  };
  kind.store = [](const std::string& bucket, const std::any& payload, const Options& options) {
    vltclient::SetBucketMirrorBackToSourceInput input;
    input.Bucket = bucket;
    // The cast needs the exact type that load put into the std::any; with another type it throws
    // std::bad_any_cast, so the two callbacks must change together.
    input.Rules = std::any_cast<const std::string&>(payload);
    return requestIdOf(command::vltClient()->SetBucketMirrorBackToSource(input, options));
  };
  kind.remove = [](const std::string& bucket, const Options& options) {
    return requestIdOf(command::vltClient()->DeleteBucketMirrorBackToSource(bucket, options));
  };
  return makeFileConfigCommand(std::move(kind));
}

}  // namespace orvex::storagetool::listing
