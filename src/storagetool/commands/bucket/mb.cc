#include "storagetool/commands/bucket/mb.h"

#include <fmt/format.h>
#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/declaration.h"
#include "storagetool/command/run_context.h"
#include "storagetool/command/console.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/command/value_maps.h"
#include "storagetool/command/url_args.h"
#include "storagetool/command/shared_options.h"

namespace orvex::storagetool::commands::bucket {
namespace {

using command::On;
using command::OptionSpec;
using command::OptionType;
using command::printLine;
using command::RunContext;

struct MbArgs {
  command::LineWords url;
  bool fs = false;
  std::string az, sc, acl, location, epid, kms;
};

common::Result<> RunMb(const MbArgs& args, RunContext& ctx) {
  auto url = command::preparedUrl(args.url, ctx);
  if (!url) return common::Fail(url.error());
  ctx.printStart();
  vltclient::CreateBucketInput input;
  input.Bucket = url->substr(6);
  if (!args.location.empty()) input.BucketLocation.Location = args.location;
  if (!args.epid.empty()) input.Epid = args.epid;
  const auto acl = command::getBucketAclType(args.acl);
  if (!acl) return assist::FailNamed(common::ErrKind::InvalidArgs);
  const auto sc = command::getStorageClassType(args.sc);
  if (!sc) return assist::FailNamed(common::ErrKind::InvalidArgs);
  const auto az = command::getAvailableZoneType(args.az);
  if (!az) return assist::FailNamed(common::ErrKind::InvalidArgs);
  input.ACL = *acl;
  input.StorageClass = *sc;
  input.AvailableZone = *az;
  input.IsFSFileInterface = args.fs;
  auto created = ctx.client->CreateBucket(&input);
  if (!created) {
    command::logError(created.error(), command::Level::INFO, fmt::format("Create bucket [{}] failed", input.Bucket));
    return assist::FailNamed(common::ErrKind::Executed);
  }
  const std::string done =
      fmt::format("Create bucket [{}] successfully, request id [{}]", input.Bucket, created->RequestId);
  command::doLogAndPrint(command::Level::INFO, done);
  printLine(
      "Notice: If the configured endpoint is a global domain name, you may need to wait serveral minutes before "
      "performing uploading operations on the created bucket. Therefore, configure the endpoint to a regional "
      "domain name if you want instant uploading operations on the bucket.");
  if (args.kms.empty()) return {};
  vltclient::SetBucketEncryptionInput encryption;
  encryption.Bucket = input.Bucket;
  encryption.SSEAlgorithm = "kms";
  encryption.KMSMasterKeyID = args.kms;
  auto set = ctx.client->SetBucketEncryption(&encryption);
  if (!set) {
    command::logError(set.error(), command::Level::INFO,
                      fmt::format("Set bucket [{}] Encryption failed", input.Bucket));
    return assist::FailNamed(common::ErrKind::Executed);
  }
  const std::string encrypted =
      fmt::format("Set bucket [{}] Encryption successfully, request id [{}]", input.Bucket, set->RequestId);
  command::doLogAndPrint(command::Level::INFO, encrypted);
  return {};
}

const OptionSpec kFs{.name = "fs", .type = OptionType::Bool, .syntax = " [-fs]",
                     .help = {{"-fs", "create a bucket that supports POSIX"}}, .featureKey = "fs"};
const OptionSpec kAz{.name = "az", .type = OptionType::Text, .syntax = " [-az=xxx]",
                     .help = {{"-az=xxx", "the AZ of the bucket, possible values are [multi-az]"}}, .featureKey = "az"};
const OptionSpec kSc{.name = "sc", .type = OptionType::Text, .syntax = " [-sc=xxx]",
                     .help = {{"-sc=xxx", "the default storage class of the bucket, possible values are [{}]"}},
                     .featureKey = "sc", .fillHelp = command::getDefaultStorageClassTypeString};
const OptionSpec kAcl{
    .name = "acl", .type = OptionType::Text, .syntax = " [-acl=xxx]",
    .help = {{"-acl=xxx", "the ACL of the bucket, possible values are [private|public-read|public-read-write]"}}};
const OptionSpec kLocation{.name = "location", .type = OptionType::Text, .syntax = " [-location=xxx]",
                           .help = {{"-location=xxx", "the region where the bucket is located"}}};
const OptionSpec kEpid{.name = "epid", .type = OptionType::Text,
                       .help = {{"-epid=xxx", "the enterprise project id of the bucket"}}};
const OptionSpec kKms{.name = "kms", .type = OptionType::Text,
                      .help = {{"-kms=xxx", "the encryption id of the bucket"}}};

}  // namespace

const command::CommandSpec kMb{
    .word = "mb",
    .description = "create a bucket with the specified parameters",
    .usage = {"cloud_url [options...]"},
    .summary = "create a bucket with the specified parameters",
    .syntax = {{"Syntax:",
                {"vlt://bucket"},
                {&kAcl, &kLocation, &kAz, &kFs, &kSc, &command::shared::kConfig, &command::shared::kCredentials}}},
    .options = {On(kFs, &MbArgs::fs), On(kAz, &MbArgs::az), On(kSc, &MbArgs::sc), On(kAcl, &MbArgs::acl),
                On(kLocation, &MbArgs::location), On(kEpid, &MbArgs::epid), On(kKms, &MbArgs::kms),
                &command::shared::kConfig, &command::shared::kCredentials},
    .validateUrl = command::isBareBucketUrl,
    .words = command::UrlIn<&MbArgs::url>(),
    .run = RunMb,
};

}  // namespace orvex::storagetool::commands::bucket
