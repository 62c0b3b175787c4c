/*
 * Turns the parsed options into one create request and, when a key id was given, a second request
 * that sets the bucket's encryption. The command spec at the end binds each option to a field of
 * the argument struct, and the run function reads those fields after the URL has been checked.
 * Option values are converted before the first request, so a refused value creates nothing. A
 * failed request is logged and its logged text becomes the run's error; a successful one is
 * printed and logged.
 */
#include "storagetool/commands/bucket/mb.h"

#include <fmt/format.h>
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/text.h"
#include "storagetool/framework/declaration.h"
#include "storagetool/framework/run_context.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/framework/value_maps.h"
#include "storagetool/framework/url_args.h"
#include "storagetool/framework/shared_options.h"

namespace orvex::storagetool::commands::bucket {
namespace {

using framework::On;
using framework::OptionSpec;
using framework::OptionType;
using framework::RunContext;

// An empty text stands for an option that was not given. RunMb skips an empty location, epid or
// kms, but passes acl, sc and az to their value maps even when empty.
struct MbArgs {
  framework::LineWords url;
  bool fs = false;
  std::string az, sc, acl, location, epid, kms;
};

// A refused request: logged, and its logged line ends the run.
std::unexpected<common::CliErrorType> executionFailed(const vltclient::Error& error, std::string_view prefix) {
  // The kind is Executed here, while the bucket settings commands report a refused request as
  // Failed through requestFailed.
  const auto logged = framework::doLogError(error, framework::Level::INFO, prefix);
  return assist::FailWith(common::ErrKind::Executed, assist::TerminalLine(logged.text));
}

// A done request: printed on the run's console, then logged.
void showAndLog(framework::Console& console, const std::string& text) {
  // Only the console copy goes through TerminalLine; the log receives the text as it was built.
  console.line(assist::TerminalLine(text));
  framework::doLog(framework::Level::INFO, text);
}

// The order is URL, start line, option values, creation, then encryption. A URL error therefore
// ends the run before the start line, and a refused option value ends it after that line.
common::Result<> RunMb(const MbArgs& args, RunContext& ctx) {
  auto url = framework::UrlOf(args.url, ctx);
  if (!url) return common::Fail(url.error());
  ctx.printStart();
  vltclient::CreateBucketInput input;
  input.Bucket = url->substr(6);
  if (!args.location.empty()) input.BucketLocation.Location = args.location;
  if (!args.epid.empty()) input.Epid = args.epid;
  // The three values are converted in the order acl, sc, az, and the first refusal ends the run.
  // With both -acl and -az wrong, only the -acl error is reported.
  const auto acl = framework::BucketAclOf(args.acl);
  if (!acl) return common::Fail(acl.error());
  const auto sc = framework::StorageClassOf(args.sc);
  if (!sc) return common::Fail(sc.error());
  const auto az = framework::AvailableZoneOf(args.az);
  if (!az) return common::Fail(az.error());
  input.ACL = *acl;
  input.StorageClass = *sc;
  input.AvailableZone = *az;
  input.IsFSFileInterface = args.fs;
  auto created = ctx.client->CreateBucket(&input);
  if (!created) return executionFailed(created.error(), fmt::format("Create bucket [{}] failed", input.Bucket));
  showAndLog(ctx.console,
             fmt::format("Create bucket [{}] successfully, request id [{}]", input.Bucket, created->RequestId));
  // Goes to the console alone, not to the log, and appears before encryption is attempted, so it
  // is shown even if that second request fails.
  ctx.console.line(
      "Notice: If the configured endpoint is a global domain name, you may need to wait serveral minutes before "
      "performing uploading operations on the created bucket. Therefore, configure the endpoint to a regional "
      "domain name if you want instant uploading operations on the bucket.");
  // Without -kms the bucket's creation is the whole job, and no encryption request is sent.
  if (args.kms.empty()) return {};
  vltclient::SetBucketEncryptionInput encryption;
  encryption.Bucket = input.Bucket;
  encryption.SSEAlgorithm = "kms";
  encryption.KMSMasterKeyID = args.kms;
  auto set = ctx.client->SetBucketEncryption(&encryption);
  // The bucket exists by this point and is not removed: the run ends with an error although the
  // creation succeeded, and the console already shows the success line.
  if (!set) return executionFailed(set.error(), fmt::format("Set bucket [{}] Encryption failed", input.Bucket));
  showAndLog(ctx.console,
             fmt::format("Set bucket [{}] Encryption successfully, request id [{}]", input.Bucket, set->RequestId));
  return {};
}

const OptionSpec kFs{.name = "fs", .type = OptionType::Bool, .syntax = " [-fs]",
                     .help = {{"-fs", "create a bucket that supports POSIX"}}, .featureKey = "fs"};
const OptionSpec kAz{.name = "az", .type = OptionType::Text, .syntax = " [-az=xxx]",
                     .help = {{"-az=xxx", "the AZ of the bucket, possible values are [multi-az]"}}, .featureKey = "az"};
// The "{}" in the help text is a placeholder for the list of storage classes, which fillHelp
// supplies in place of a fixed list.
const OptionSpec kSc{.name = "sc", .type = OptionType::Text, .syntax = " [-sc=xxx]",
                     .help = {{"-sc=xxx", "the default storage class of the bucket, possible values are [{}]"}},
                     .featureKey = "sc", .fillHelp = framework::getDefaultStorageClassTypeString};
const OptionSpec kAcl{
    .name = "acl", .type = OptionType::Text, .syntax = " [-acl=xxx]",
    .help = {{"-acl=xxx", "the ACL of the bucket, possible values are [private|public-read|public-read-write]"}}};
const OptionSpec kLocation{.name = "location", .type = OptionType::Text, .syntax = " [-location=xxx]",
                           .help = {{"-location=xxx", "the region where the bucket is located"}}};
// Like kKms, it carries no syntax text and is absent from the syntax list of kMb, yet the command
// accepts it through the options list.
const OptionSpec kEpid{.name = "epid", .type = OptionType::Text,
                       .help = {{"-epid=xxx", "the enterprise project id of the bucket"}}};
const OptionSpec kKms{.name = "kms", .type = OptionType::Text,
                      .help = {{"-kms=xxx", "the encryption id of the bucket"}}};

}  // namespace

// Each On pairs an option with the field that receives it: the Bool option goes to the bool field,
// the Text options to strings. A new option needs a field in MbArgs, an entry in options and, to
// appear in the syntax block, one there too.
const framework::CommandSpec kMb{
    .word = "mb",
    .description = "create a bucket with the specified parameters",
    .usage = {"cloud_url [options...]"},
    .summary = "create a bucket with the specified parameters",
    .syntax = {{"Syntax:",
                {"vlt://bucket"},
                {&kAcl, &kLocation, &kAz, &kFs, &kSc, &framework::shared::kConfig, &framework::shared::kCredentials}}},
    .options = {On(kFs, &MbArgs::fs), On(kAz, &MbArgs::az), On(kSc, &MbArgs::sc), On(kAcl, &MbArgs::acl),
                On(kLocation, &MbArgs::location), On(kEpid, &MbArgs::epid), On(kKms, &MbArgs::kms),
                &framework::shared::kConfig, &framework::shared::kCredentials},
    .validateUrl = framework::isBareBucketUrl,
    .words = framework::UrlIn<&MbArgs::url>(),
    .run = RunMb,
};

}  // namespace orvex::storagetool::commands::bucket
