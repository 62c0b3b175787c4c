#include "storagetool/commands/bucket/mb.h"

#include <fmt/format.h>
#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/cloud_url_command.h"
#include "storagetool/command/console.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/command/value_maps.h"
#include "storagetool/command/url_args.h"
#include "storagetool/command/shared_options.h"

namespace orvex::storagetool::commands::bucket {
namespace {

using command::Invocation;
using command::OptionSpec;
using command::OptionType;
using command::printLine;

common::Result<> RunMb(Invocation& in) {
  auto& cmd = in.command;
  auto url = command::preparedUrl(cmd);
  if (!url) return common::Fail(url.error());
  cmd.printStart();
  vltclient::CreateBucketInput input;
  input.Bucket = url->substr(6);
  if (!in.options.Text("location").empty()) input.BucketLocation.Location = in.options.Text("location");
  if (!in.options.Text("epid").empty()) input.Epid = in.options.Text("epid");
  const auto acl = command::getBucketAclType(in.options.Text("acl"));
  if (!acl) return assist::FailNamed(common::ErrKind::InvalidArgs);
  const auto sc = command::getStorageClassType(in.options.Text("sc"));
  if (!sc) return assist::FailNamed(common::ErrKind::InvalidArgs);
  const auto az = command::getAvailableZoneType(in.options.Text("az"));
  if (!az) return assist::FailNamed(common::ErrKind::InvalidArgs);
  input.ACL = *acl;
  input.StorageClass = *sc;
  input.AvailableZone = *az;
  input.IsFSFileInterface = in.options.Flag("fs");
  auto created = command::vltClient()->CreateBucket(&input);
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
  if (in.options.Text("kms").empty()) return {};
  vltclient::SetBucketEncryptionInput encryption;
  encryption.Bucket = input.Bucket;
  encryption.SSEAlgorithm = "kms";
  encryption.KMSMasterKeyID = in.options.Text("kms");
  auto set = command::vltClient()->SetBucketEncryption(&encryption);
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
    .options = {&kFs, &kAz, &kSc, &kAcl, &kLocation, &kEpid, &kKms, &command::shared::kConfig,
                &command::shared::kCredentials},
    .validateUrl = command::isBareBucketUrl,
    .run = RunMb,
};

}  // namespace orvex::storagetool::commands::bucket
