/*
 * Describes the CORS command as data, a set of texts and callbacks, and hands it to the shared
 * file-based command builder. Fetch turns the service's rules into XML, load reads XML back into a
 * record, and store sends that record.
 */
#include "storagetool/listing/cors_command.h"

#include "storagetool/command/client_setup.h"
#include "storagetool/listing/file_config_command.h"
#include "vltclient/xml_bodies.h"

namespace orvex::storagetool::listing {

std::shared_ptr<command::Command> initCorsCommand() {
  using Options = FileConfigKind::Options;
  FileConfigKind kind;
  kind.name = "cors";
  kind.description = "get, put or delete bucket cors configuration";
  kind.noun = "cors configuration";
  kind.localfileHelp =
      "the cors configuration xml file which you want to get or put, only support when method is get or put";
  kind.fetch = [](const std::string& bucket, const Options& options) -> vltclient::Result<FileConfigKind::Fetched> {
    auto r = command::vltClient()->GetBucketCors(bucket, options);
    if (!r) return std::unexpected(r.error());
    return FileConfigKind::Fetched{vltclient::BucketCorsToXml(*r), r->RequestId};
  };
  kind.load = xmlRecordLoader<vltclient::GetBucketCorsOutput, vltclient::BucketCors>("CORSConfiguration");
  // The payload must hold exactly a BucketCors, the record type named in kind.load; std::any_cast
  // throws on any other type.
  kind.store = [](const std::string& bucket, const std::any& payload, const Options& options) {
    vltclient::SetBucketCorsInput input;
    // Assigns only the BucketCors part of the request, so the bucket is filled in separately
    // afterwards.
    static_cast<vltclient::BucketCors&>(input) = std::any_cast<const vltclient::BucketCors&>(payload);
    input.Bucket = bucket;
    return requestIdOf(command::vltClient()->SetBucketCors(&input, options));
  };
  kind.remove = [](const std::string& bucket, const Options& options) {
    return requestIdOf(command::vltClient()->DeleteBucketCors(bucket, options));
  };
  return makeFileConfigCommand(std::move(kind));
}

}  // namespace orvex::storagetool::listing
