#include "storagetool/commands/listing/ls.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/bucket_checks.h"
#include "storagetool/command/command_line_checks.h"
#include "storagetool/command/console.h"
#include "storagetool/command/shared_options.h"
#include "storagetool/command/url_args.h"
#include "storagetool/command/value_maps.h"
#include "storagetool/command/i18n/error_texts.h"

namespace orvex::storagetool::commands::listing {
namespace {

using command::printLine;

common::Result<> invalidArgs() { return assist::FailNamed(common::ErrKind::InvalidArgs); }

// Objects or versions as the bucket's kind allows.
common::Result<> listObjectsOrVersions(const LsArgs& args, command::RunContext& ctx, const std::string& bucket,
                                       const std::string& prefix, const std::string& fsStatus);

// Lists what the URL and the options ask.
common::Result<> RunLs(const LsArgs& args, command::RunContext& ctx) {
  auto url = command::CheckedUrl(args.url, ctx);
  // The format is checked first, also for the bucket listing.
  if (!args.format.empty() && args.format != "default") {
    printLine(fmt::format("Error: Invalid format [{}], possible values are:[default]", args.format));
    return invalidArgs();
  }
  if (!url) {
    if (url.error().kind == common::ErrKind::EmptyArgs) {
      ctx.printStart();
      return args.failed ? listFailedReports(args, ctx) : listBuckets(args, ctx);
    }
    command::printError(url.error());
    return invalidArgs();
  }
  auto parts = command::splitCloudUrl(*url);
  if (!parts) {
    command::printError(parts.error());
    return invalidArgs();
  }
  if (!command::getRequestPayerType(ctx.payer)) return invalidArgs();
  if (!args.encodingType.empty() && args.encodingType != "url") {
    printLine(command::texts::Error(command::texts::InvalidEncodingType(args.encodingType)));
    return invalidArgs();
  }
  if (!args.bytesFormat.empty() && args.bytesFormat != "human-readable" && args.bytesFormat != "raw") {
    printLine(fmt::format("Error: Invalid bf [{}], possible values are:[human-readable|raw]", args.bytesFormat));
    return invalidArgs();
  }
  ctx.printStart();
  auto status = command::checkBucketFSStatus(ctx, parts->bucket);
  if (!status) {
    command::printError(status.error());
    return assist::FailNamed(common::ErrKind::CheckBucketStatus);
  }
  if (args.all) {
    if (auto r = listObjectsOrVersions(args, ctx, parts->bucket, parts->key, *status); !r) return r;
    printLine("");
    return listMultipartUploads(args, ctx, parts->bucket, parts->key);
  }
  if (args.multipart) return listMultipartUploads(args, ctx, parts->bucket, parts->key);
  return listObjectsOrVersions(args, ctx, parts->bucket, parts->key, *status);
}

common::Result<> listObjectsOrVersions(const LsArgs& args, command::RunContext& ctx, const std::string& bucket,
                                       const std::string& prefix, const std::string& fsStatus) {
  if (fsStatus == "enabled") {
    if (args.versions) printLine("the '-v' is ignored, because the bucket type is posix.");
  } else if (args.versions) {
    return listVersions(args, ctx, bucket, prefix);
  }
  return listObjectsOfPrefix(args, ctx, bucket, prefix);
}

}  // namespace

namespace {

using command::OptionSpec;
using command::OptionType;

using command::On;

const OptionSpec kS{.name = "s", .type = OptionType::Bool, .help = {{"-s", "show results in brief mode"}}};
const OptionSpec kSc{.name = "sc", .type = OptionType::Bool, .syntax = " [-sc]",
                     .help = {{"-sc", "show storage class of each bucket"}}, .featureKey = "sc"};
const OptionSpec kJ{.name = "j",
                    .type = OptionType::Int,
                    .dflt = "0",
                    .syntax = " [-j=1]",
                    .help = {{"-j", "the maximum number of concurrent jobs for querying the storage classes of buckets, "
                                    "the default value can be set in the config file"}},
                    .featureKey = "j"};
const OptionSpec kD{.name = "d", .type = OptionType::Bool,
                    .help = {{"-d", "list objects and sub-folders in the current folder"}}};
const OptionSpec kV = command::Described(command::shared::Versions(), "list versions of objects in a bucket");
const OptionSpec kFormat{
    .name = "format",
    .type = OptionType::Text,
    .help = {{"-format=default",
              "specifies that listing results are printed in the specified format, possible values are [default]."}}};
const OptionSpec kM{.name = "m", .type = OptionType::Bool, .help = {{"-m", "list multipart uploads"}}};
const OptionSpec kA{.name = "a", .type = OptionType::Bool, .help = {{"-a", "list both objects and multipart uploads"}}};
const OptionSpec kDu{.name = "du", .type = OptionType::Bool,
                     .help = {{"-du", "obtains the size of the specified storage space, no effect when used with -m"}}};
const OptionSpec kFs{
    .name = "fs",
    .type = OptionType::Bool,
    .help = {{"-fs",
              "list objects or versions of objects in posix bucket, with the limit value set to 0 when specified."}}};
const OptionSpec kMarker{.name = "marker", .type = OptionType::Text,
                         .help = {{"-marker=xxx", "the marker to list objects or multipart uploads"}}};
const OptionSpec kVersionIdMarker{.name = "versionIdMarker", .type = OptionType::Text,
                                  .help = {{"-versionIdMarker=xxx", "the version ID marker to list versions of objects"}}};
const OptionSpec kUploadIdMarker{.name = "uploadIdMarker", .type = OptionType::Text,
                                 .help = {{"-uploadIdMarker=xxx", "the upload ID marker to list multipart uploads"}}};
const OptionSpec kBf{.name = "bf",
                     .type = OptionType::Text,
                     .help = {{"-bf=xxx", "the bytes format in results when listing objects or listing versions of "
                                          "objects, possible values are [human-readable|raw]"}}};
const OptionSpec kLimit{.name = "limit", .type = OptionType::Int64, .dflt = "1000",
                        .help = {{"-limit=1000", "show results by limited number"}}};
const OptionSpec kO =
    command::Described(command::shared::OutputDir(), "the output dir, used to query the failure result files");
const OptionSpec kFailed{.name = "failed", .type = OptionType::Bool,
                         .help = {{"-failed", "list failure result files in the specified directory"}},
                         .featureKey = "failed"};

}  // namespace

const command::CommandSpec kLs{
    .word = "ls",
    .description = "list buckets or objects/multipart uploads in a bucket",
    .usage = {"[cloud_url] [options...]"},
    .summary = "list buckets or objects/multipart uploads in a bucket",
    .syntax = {{"Syntax 1:",
                {command::Opt(kS), command::Opt(kLimit, "1")},
                {&kJ, &kSc, &command::shared::kConfig, &command::shared::kCredentials}},
               {"Syntax 2:",
                {"vlt://bucket[/prefix]", command::Opt(kS), command::Opt(kD), command::Opt(kV), command::Opt(kDu),
                 command::Opt(kFormat, "default"), command::Opt(kMarker, "xxx"), command::Opt(kVersionIdMarker, "xxx"),
                 command::Opt(kBf, "xxx"), command::Opt(kLimit, "1")},
                {&command::shared::kConfig, &command::shared::kCredentials, &command::shared::kPayer}},
               {"Syntax 3:",
                {"vlt://bucket[/prefix]", command::Opt(kS), command::Opt(kD), command::Opt(kV), command::Req(kM),
                 command::Opt(kA), command::Opt(kUploadIdMarker, "xxx"), command::Opt(kMarker, "xxx"),
                 command::Opt(kVersionIdMarker, "xxx"), command::Opt(kLimit, "1")},
                {&command::shared::kConfig, &command::shared::kCredentials, &command::shared::kPayer}}},
    .options = {On(kS, &LsArgs::brief), On(kSc, &LsArgs::storageClass), On(kJ, &LsArgs::jobs), On(kD, &LsArgs::dir),
                On(kV, &LsArgs::versions), On(kFormat, &LsArgs::format), On(kM, &LsArgs::multipart),
                On(kA, &LsArgs::all), On(kDu, &LsArgs::du), On(kFs, &LsArgs::posix), On(kMarker, &LsArgs::marker),
                On(kVersionIdMarker, &LsArgs::versionIdMarker), On(kUploadIdMarker, &LsArgs::uploadIdMarker),
                On(kBf, &LsArgs::bytesFormat), On(kLimit, &LsArgs::limit), &command::shared::kConfig,
                On(kO, &LsArgs::outDir), On(command::shared::EncodingType(), &LsArgs::encodingType),
                On(kFailed, &LsArgs::failed), &command::shared::kCredentials, &command::shared::kPayer},
    .runsWithoutUrl = true,
    .words = command::UrlIn<&LsArgs::url>(),
    .run = RunLs,
};

}  // namespace orvex::storagetool::commands::listing
