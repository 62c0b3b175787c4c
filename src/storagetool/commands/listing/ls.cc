#include "storagetool/commands/listing/ls.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/console.h"
#include "storagetool/command/shared_options.h"
#include "storagetool/command/value_maps.h"

namespace orvex::storagetool::commands::listing {
namespace {

using command::printLine;

common::Result<> invalidArgs() { return assist::FailNamed(common::ErrKind::InvalidArgs); }

}  // namespace

LsCommand::LsCommand(const command::CommandSpec& spec) : DeclaredAs(spec) {
  for (auto [name, field] : {std::pair{"s", &short_}, {"d", &dir_}, {"m", &multipart_}, {"a", &all_}, {"v", &version_},
                             {"du", &du_}, {"fs", &isPosix_}, {"sc", &storageClass_}, {"failed", &failedFr_}}) {
    values_.Bind(name, field);
  }
  for (auto [name, field] : {std::pair{"marker", &marker_}, {"versionIdMarker", &versionIdMarker_},
                             {"uploadIdMarker", &uploadIdMarker_}, {"bf", &bytesFormat_},
                             {"encoding-type", &encodingType_}, {"o", &outDir_}, {"format", &format_}}) {
    values_.Bind(name, field);
  }
  values_.Bind("limit", &limit_);
  values_.Bind("j", &jobs_);
  emptyArgsAction = [this]() -> common::Result<> {
    printStart();
    if (failedFr_) return listFailedFr();
    return listBucketsNew();
  };
}

common::Result<> LsCommand::run() {
  auto url = prepareCloudUrl();
  // The format is checked first, also for the bucket listing.
  if (!format_.empty() && format_ != "default") {
    printLine(fmt::format("Error: Invalid format [{}], possible values are:[default]", format_));
    return invalidArgs();
  }
  if (!url) {
    if (url.error().kind == common::ErrKind::EmptyArgs) return emptyArgsAction();
    command::printError(url.error());
    return invalidArgs();
  }
  auto parts = command::splitCloudUrl(*url);
  if (!parts) {
    command::printError(parts.error());
    return invalidArgs();
  }
  if (!command::getRequestPayerType(payer)) return invalidArgs();
  if (!encodingType_.empty() && encodingType_ != "url") {
    printLine(fmt::format("Error: Invalid encoding-type [{}], possible values are: [url]", encodingType_));
    return invalidArgs();
  }
  if (!bytesFormat_.empty() && bytesFormat_ != "human-readable" && bytesFormat_ != "raw") {
    printLine(fmt::format("Error: Invalid bf [{}], possible values are:[human-readable|raw]", bytesFormat_));
    return invalidArgs();
  }
  printStart();
  auto status = checkBucketFSStatus(parts->bucket);
  if (!status) {
    command::printError(status.error());
    return assist::FailNamed(common::ErrKind::CheckBucketStatus);
  }
  if (all_) {
    if (auto r = listObjectsOrVersions(parts->bucket, parts->key, *status); !r) return r;
    printLine("");
    return listMultipartUploadsNew(parts->bucket, parts->key);
  }
  if (multipart_) return listMultipartUploadsNew(parts->bucket, parts->key);
  return listObjectsOrVersions(parts->bucket, parts->key, *status);
}

common::Result<> LsCommand::listObjectsOrVersions(const std::string& bucket, const std::string& prefix,
                                                  const std::string& fsStatus) {
  if (fsStatus == "enabled") {
    if (version_) printLine("the '-v' is ignored, because the bucket type is posix.");
  } else if (version_) {
    return listVersionsNew(bucket, prefix);
  }
  return listObjectsNew(bucket, prefix);
}

namespace {

using command::OptionSpec;
using command::OptionType;

common::Result<> RunLs(command::Invocation& in) { return in.As<LsCommand>().run(); }

std::shared_ptr<command::Command> MakeLs(const command::CommandSpec& spec) { return std::make_shared<LsCommand>(spec); }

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
    .options = {&kS, &kSc, &kJ, &kD, &kV, &kFormat, &kM, &kA, &kDu, &kFs, &kMarker, &kVersionIdMarker,
                &kUploadIdMarker, &kBf, &kLimit, &command::shared::kConfig, &kO, &command::shared::EncodingType(),
                &kFailed, &command::shared::kCredentials, &command::shared::kPayer},
    .run = RunLs,
    .make = MakeLs,
};

}  // namespace orvex::storagetool::commands::listing
