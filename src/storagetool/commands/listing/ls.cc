/*
 * Declares the options of ls as data and routes one run to the listing that its URL and options
 * select. kLs ties the option specs to the fields of LsArgs and names RunLs as the entry point.
 * Without a URL, RunLs goes to the buckets or the failure reports. With one, it checks the
 * remaining options, splits the URL into bucket and prefix, asks for the bucket's file-system
 * status, and then lists objects, versions, multipart uploads or a pair of these.
 */
#include "storagetool/commands/listing/ls.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/bucket_checks.h"
#include "storagetool/framework/command_line_checks.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/shared_options.h"
#include "storagetool/framework/url_args.h"
#include "storagetool/framework/value_maps.h"
#include "storagetool/framework/i18n/error_texts.h"

namespace orvex::storagetool::commands::listing {
namespace {

namespace texts = framework::texts;

// Takes text already worded for the user, while refused below takes an error value and leaves the
// wording to ErrorFailure. Both fail with the kind InvalidArgs.
auto invalidArgs(std::string printed) { return assist::FailWith(common::ErrKind::InvalidArgs, std::move(printed)); }
auto refused(const common::CliErrorType& err) {
  return common::Fail(framework::ErrorFailure(common::ErrKind::InvalidArgs, err));
}

// Objects or versions as the bucket's kind allows.
common::Result<> listObjectsOrVersions(const LsArgs& args, framework::RunContext& ctx, const std::string& bucket,
                                       const std::string& prefix, const std::string& fsStatus);

// Lists what the URL and the options ask.
common::Result<> RunLs(const LsArgs& args, framework::RunContext& ctx) {
  // The outcome is kept here and looked at only after the format check, so a call with both a bad
  // URL and a bad format reports the format.
  auto url = framework::CheckedUrl(args.url, ctx);
  // The format is checked first, also for the bucket listing.
  if (!args.format.empty() && args.format != "default") {
    // Past this point the format is either empty or "default", which lets the bucket tables choose
    // their layout by testing only whether it is empty.
    return invalidArgs(texts::Error(texts::InvalidListingFormat(args.format)));
  }
  if (!url) {
    // A missing URL is a request of its own and is told from a malformed one by the kind EmptyArgs
    // alone. This is the one place where RunLs looks at args.failed; with a URL the flag does not
    // change the route.
    if (url.error().kind == common::ErrKind::EmptyArgs) {
      ctx.printStart();
      return args.failed ? listFailedReports(args, ctx) : listBuckets(args, ctx);
    }
    return refused(url.error());
  }
  // The key part of the URL is not taken as one object's name: it is handed to the listings as the
  // prefix, and an empty key lists from the top of the bucket.
  auto parts = framework::splitCloudUrl(*url);
  if (!parts) {
    return refused(parts.error());
  }
  // Only the validity of the payer matters here, so the parsed value is dropped; the listing calls
  // take theirs from ctx.payerOptions(). The bucket listing has already returned by now and does
  // not pass this check or the two below.
  if (auto payer = framework::RequestPayerOf(ctx.payer); !payer) return common::Fail(payer.error());
  if (!args.encodingType.empty() && args.encodingType != "url") {
    return invalidArgs(texts::Error(texts::InvalidEncodingType(args.encodingType)));
  }
  if (!args.bytesFormat.empty() && args.bytesFormat != "human-readable" && args.bytesFormat != "raw") {
    return invalidArgs(texts::Error(texts::InvalidBytesFormat(args.bytesFormat)));
  }
  // Called only after the options have passed, so a refused option ends the run before the start
  // output. The bucket listing branch above keeps the same order.
  ctx.printStart();
  auto status = framework::checkBucketFSStatus(ctx, parts->bucket);
  if (!status) return common::Fail(framework::ErrorFailure(common::ErrKind::CheckBucketStatus, status.error()));
  // Tested before args.multipart, so -a together with -m still lists both kinds. A failure in the
  // first listing returns at once and the uploads are then not asked for; the empty line sets the
  // two results apart.
  if (args.all) {
    if (auto r = listObjectsOrVersions(args, ctx, parts->bucket, parts->key, *status); !r) return r;
    ctx.console.line("");
    return listMultipartUploads(args, ctx, parts->bucket, parts->key);
  }
  if (args.multipart) return listMultipartUploads(args, ctx, parts->bucket, parts->key);
  return listObjectsOrVersions(args, ctx, parts->bucket, parts->key, *status);
}

common::Result<> listObjectsOrVersions(const LsArgs& args, framework::RunContext& ctx, const std::string& bucket,
                                       const std::string& prefix, const std::string& fsStatus) {
  // For a file-system bucket -v is answered with a note and the run goes on with the plain object
  // listing, so it does not fail. For any other status -v switches to the version listing.
  if (fsStatus == "enabled") {
    if (args.versions) ctx.console.line("the '-v' is ignored, because the bucket type is posix.");
  } else if (args.versions) {
    return listVersions(args, ctx, bucket, prefix);
  }
  return listObjectsOfPrefix(args, ctx, bucket, prefix);
}

}  // namespace

namespace {

using framework::OptionSpec;
using framework::OptionType;

using framework::On;

const OptionSpec kS{.name = "s", .type = OptionType::Bool, .help = {{"-s", "show results in brief mode"}}};
const OptionSpec kSc{.name = "sc", .type = OptionType::Bool, .syntax = " [-sc]",
                     .help = {{"-sc", "show storage class of each bucket"}}, .featureKey = "sc"};
// The default "0" stands for "not given": queryStorageClasses takes a value of 0 or less as a cue
// to use the default job count from the settings. The value matters only with -sc, since the other
// bucket listings submit no jobs.
const OptionSpec kJ{.name = "j",
                    .type = OptionType::Int,
                    .dflt = "0",
                    .syntax = " [-j=1]",
                    .help = {{"-j", "the maximum number of concurrent jobs for querying the storage classes of buckets, "
                                    "the default value can be set in the config file"}},
                    .featureKey = "j"};
const OptionSpec kD{.name = "d", .type = OptionType::Bool,
                    .help = {{"-d", "list objects and sub-folders in the current folder"}}};
const OptionSpec kV = framework::Described(framework::shared::Versions(), "list versions of objects in a bucket");
// RunLs refuses any text but "default". For the bucket tables the value picks a layout: with it
// the date comes first and the bucket last, without it the bucket comes first.
const OptionSpec kFormat{
    .name = "format",
    .type = OptionType::Text,
    .help = {{"-format=default",
              "specifies that listing results are printed in the specified format, possible values are [default]."}}};
const OptionSpec kM{.name = "m", .type = OptionType::Bool, .help = {{"-m", "list multipart uploads"}}};
const OptionSpec kA{.name = "a", .type = OptionType::Bool, .help = {{"-a", "list both objects and multipart uploads"}}};
const OptionSpec kDu{.name = "du", .type = OptionType::Bool,
                     .help = {{"-du", "obtains the size of the specified storage space, no effect when used with -m"}}};
// Sets args.posix, which makes listObjects descend folder by folder, start each folder from an
// empty marker and ignore -limit. It is the user's choice and separate from the file-system status
// that RunLs asks the service for.
const OptionSpec kFs{
    .name = "fs",
    .type = OptionType::Bool,
    .help = {{"-fs",
              "list objects or versions of objects in posix bucket, with the limit value set to 0 when specified."}}};
// For an object listing this is where the first page starts. With -fs listObjects clears it,
// because one marker cannot serve a walk that opens a new listing for each sub-folder.
const OptionSpec kMarker{.name = "marker", .type = OptionType::Text,
                         .help = {{"-marker=xxx", "the marker to list objects or multipart uploads"}}};
const OptionSpec kVersionIdMarker{.name = "versionIdMarker", .type = OptionType::Text,
                                  .help = {{"-versionIdMarker=xxx", "the version ID marker to list versions of objects"}}};
const OptionSpec kUploadIdMarker{.name = "uploadIdMarker", .type = OptionType::Text,
                                 .help = {{"-uploadIdMarker=xxx", "the upload ID marker to list multipart uploads"}}};
// The two accepted words are checked in RunLs; when the option is left out, the text stays empty
// and the humanReadableFormat setting is passed along beside it.
const OptionSpec kBf{.name = "bf",
                     .type = OptionType::Text,
                     .help = {{"-bf=xxx", "the bytes format in results when listing objects or listing versions of "
                                          "objects, possible values are [human-readable|raw]"}}};
// The meaning of 0 depends on the listing: the bucket listing shows no buckets, while the object
// listing and the failure reports take 0 or less as no limit. A negative value means no limit for
// buckets too. The default matches the initial value of LsArgs::limit, so keep the two equal.
const OptionSpec kLimit{.name = "limit", .type = OptionType::Int64, .dflt = "1000",
                        .help = {{"-limit=1000", "show results by limited number"}}};
// Reaches listFailedReports as args.outDir, the folder searched for reports.
const OptionSpec kO =
    framework::Described(framework::shared::OutputDir(), "the output dir, used to query the failure result files");
const OptionSpec kFailed{.name = "failed", .type = OptionType::Bool,
                         .help = {{"-failed", "list failure result files in the specified directory"}},
                         .featureKey = "failed"};

}  // namespace

// On pairs an option with the LsArgs field that receives it; an option listed by bare address,
// such as kPayer, has no field there, and RunLs reads the payer from the context instead. A new
// option therefore needs its spec, a field and an entry in options, and a syntax entry to be shown
// in the help. The specs above must stay defined before kLs, since objects in one source file are
// initialized from top to bottom. runsWithoutUrl has to stay true for the empty-URL branch of
// RunLs to be reached.
const framework::CommandSpec kLs{
    .word = "ls",
    .description = "list buckets or objects/multipart uploads in a bucket",
    .usage = {"[cloud_url] [options...]"},
    .summary = "list buckets or objects/multipart uploads in a bucket",
    .syntax = {{"Syntax 1:",
                {framework::Opt(kS), framework::Opt(kLimit, "1")},
                {&kJ, &kSc, &framework::shared::kConfig, &framework::shared::kCredentials}},
               {"Syntax 2:",
                {"vlt://bucket[/prefix]", framework::Opt(kS), framework::Opt(kD), framework::Opt(kV), framework::Opt(kDu),
                 framework::Opt(kFormat, "default"), framework::Opt(kMarker, "xxx"), framework::Opt(kVersionIdMarker, "xxx"),
                 framework::Opt(kBf, "xxx"), framework::Opt(kLimit, "1")},
                {&framework::shared::kConfig, &framework::shared::kCredentials, &framework::shared::kPayer}},
               {"Syntax 3:",
                {"vlt://bucket[/prefix]", framework::Opt(kS), framework::Opt(kD), framework::Opt(kV), framework::Req(kM),
                 framework::Opt(kA), framework::Opt(kUploadIdMarker, "xxx"), framework::Opt(kMarker, "xxx"),
                 framework::Opt(kVersionIdMarker, "xxx"), framework::Opt(kLimit, "1")},
                {&framework::shared::kConfig, &framework::shared::kCredentials, &framework::shared::kPayer}}},
    .options = {On(kS, &LsArgs::brief), On(kSc, &LsArgs::storageClass), On(kJ, &LsArgs::jobs), On(kD, &LsArgs::dir),
                On(kV, &LsArgs::versions), On(kFormat, &LsArgs::format), On(kM, &LsArgs::multipart),
                On(kA, &LsArgs::all), On(kDu, &LsArgs::du), On(kFs, &LsArgs::posix), On(kMarker, &LsArgs::marker),
                On(kVersionIdMarker, &LsArgs::versionIdMarker), On(kUploadIdMarker, &LsArgs::uploadIdMarker),
                On(kBf, &LsArgs::bytesFormat), On(kLimit, &LsArgs::limit), &framework::shared::kConfig,
                On(kO, &LsArgs::outDir), On(framework::shared::EncodingType(), &LsArgs::encodingType),
                On(kFailed, &LsArgs::failed), &framework::shared::kCredentials, &framework::shared::kPayer},
    .runsWithoutUrl = true,
    .words = framework::UrlIn<&LsArgs::url>(),
    .run = RunLs,
};

}  // namespace orvex::storagetool::commands::listing
