#include "storagetool/commands/listing/stat.h"

#include <fmt/format.h>

#include "storagetool/assist/etags.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/text.h"
#include "storagetool/command/console.h"
#include "storagetool/command/listing_output.h"
#include "storagetool/command/run_context.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/command/shared_options.h"
#include "storagetool/command/url_args.h"
#include "storagetool/command/value_maps.h"
#include "storagetool/commands/listing/acl_text.h"
#include "storagetool/command/i18n/error_texts.h"

namespace orvex::storagetool::commands::listing {
namespace {

using command::On;
using command::OptionSpec;
using command::OptionType;
using command::printLine;
using command::RunContext;

struct StatArgs {
  command::LineWords url;
  bool acl = false;
  std::string bytesFormat;
};

// Values come from the service (or name what it holds): control characters
// are escaped on a terminal.
void field(std::string_view label, std::string_view value) {
  printLine(label);
  printLine(fmt::format("  {}", assist::TerminalText(value)));
}

common::Result<> getBucketAttribute(const StatArgs& args, const RunContext& ctx, const std::string& bucket) {
  auto& client = *ctx.client;
  vltclient::GetBucketMetadataInput input;
  input.Bucket = bucket;
  auto meta = client.GetBucketMetadata(input, ctx.payerOptions());
  if (!meta) {
    command::printError(meta.error());
    return assist::FailNamed(common::ErrKind::Executed);
  }
  auto info = client.GetBucketStorageInfo(bucket, ctx.payerOptions());
  auto quota = client.GetBucketQuota(bucket, ctx.payerOptions());
  std::string aclText;
  if (args.acl) {
    auto acl = client.GetBucketAcl(bucket, ctx.payerOptions());
    if (acl) {
      aclText = parseAccessControlPolicy(*acl);
    } else {
      command::doLogError(acl.error(), command::Level::ERROR, fmt::format("Get the acl of bucket [{}] error", bucket));
    }
  }
  field("Bucket:", "vlt://" + bucket);
  field("StorageClass:", command::StorageClassWord(meta->StorageClass));
  field("Location:", meta->Location);
  field("VltVersion:", meta->Version);
  if (meta->AZRedundancy == "3az") field("AvailableZone:", "multi-az");
  field("BucketType:", meta->FSStatus == "Enabled" ? "POSIX" : "OBJECT");
  if (info) {
    field("ObjectNumber:", std::to_string(info->ObjectNumber));
    field("Size:", command::normalizeBytesByBytesFormat(args.bytesFormat, info->Size));
  } else {
    command::doLogError(info.error(), command::Level::INFO,
                        fmt::format("Get the storage info of bucket [{}] failed", bucket));
  }
  if (quota) {
    field("Quota:", std::to_string(quota->Quota));
  } else {
    command::doLogError(quota.error(), command::Level::INFO, fmt::format("Get the quota of bucket [{}] failed", bucket));
  }
  if (!aclText.empty()) field("Acl:", aclText);
  return {};
}

common::Result<> getObjectAttribute(const StatArgs& args, const RunContext& ctx, const std::string& bucket,
                                    const std::string& key) {
  auto& client = *ctx.client;
  vltclient::GetAttributeInput input;
  input.Bucket = bucket;
  input.Key = key;
  auto attr = client.GetAttribute(&input, ctx.payerOptions());
  if (!attr) {
    command::printError(attr.error());
    return assist::FailNamed(common::ErrKind::Executed);
  }
  std::string aclText;
  if (args.acl) {
    vltclient::GetObjectAclInput aclInput;
    aclInput.Bucket = bucket;
    aclInput.Key = key;
    auto acl = client.GetObjectAcl(&aclInput, ctx.payerOptions());
    if (acl) {
      aclText = parseAccessControlPolicy(*acl);
    } else {
      command::doLogError(acl.error(), command::Level::ERROR,
                          fmt::format("Get the acl of object [{}] in the bucket [{}] error", key, bucket));
    }
  }
  field("Key:", fmt::format("vlt://{}/{}", bucket, key));
  field("LastModified:", command::ListingTime(attr->LastModified));
  field("Size:", command::normalizeBytesByBytesFormat(args.bytesFormat, attr->ContentLength));
  field("StorageClass:", command::StorageClassWord(attr->StorageClass));
  const auto md5 = attr->Metadata.find("md5chksum");
  if (md5 != attr->Metadata.end()) field("MD5:", md5->second);
  field("ETag:", std::string(assist::UnquotedETag(attr->ETag)));
  field("ContentType:", attr->HttpHeader.ContentType);
  const bool folder = attr->Mode != -1 ? (attr->Mode & 040000) != 0 : key.ends_with('/');
  field("Type:", folder ? "folder" : "file");
  if (attr->Metadata.size() > (md5 != attr->Metadata.end() ? 1u : 0u)) {
    printLine("Metadata:");
    for (const auto& [name, value] : attr->Metadata) {
      if (name != "md5chksum") printLine(assist::TerminalText(fmt::format("  {}={}", name, value)));
    }
  }
  if (!aclText.empty()) field("Acl:", aclText);
  return {};
}

common::Result<> RunStat(const StatArgs& args, RunContext& ctx) {
  auto parts = command::preparedBucketAndKey(args.url, ctx);
  if (!parts) return common::Fail(parts.error());
  if (!command::getRequestPayerType(ctx.payer)) {
    printLine(command::texts::Error(command::texts::kInvalidArgs));
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  if (!args.bytesFormat.empty() && args.bytesFormat != "human-readable" && args.bytesFormat != "raw") {
    printLine(fmt::format("Error: Invalid bf [{}], possible values are:[human-readable|raw]", args.bytesFormat));
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  ctx.printStart();
  return parts->key.empty() ? getBucketAttribute(args, ctx, parts->bucket)
                            : getObjectAttribute(args, ctx, parts->bucket, parts->key);
}

const OptionSpec kAcl{
    .name = "acl",
    .type = OptionType::Bool,
    .syntax = " [-acl]",
    .help = {{"-acl", "show the ACL of the bucket or the object"}},
    .tight = true,
};
const OptionSpec kBytesFormat{
    .name = "bf",
    .type = OptionType::Text,
    .help = {{"-bf=xxx",
              "the bytes format in results when stat bucket or stat object, possible values are [human-readable|raw]"}},
};

}  // namespace

const command::CommandSpec kStat{
    .word = "stat",
    .availability = command::Availability::AlwaysOn,
    .description = "show the properties of a bucket or an object",
    .usage = {"cloud_url"},
    .summary = "show the properties of a bucket or an object",
    .syntax = {{"Syntax 1:",
                {"vlt://bucket"},
                {&kAcl, &command::shared::kConfig, &command::shared::kCredentials, &command::shared::kPayer}},
               {"Syntax 2:",
                {"vlt://bucket/key"},
                {&kAcl, &command::shared::kConfig, &command::shared::kCredentials, &command::shared::kPayer}}},
    .options = {On(kAcl, &StatArgs::acl), On(kBytesFormat, &StatArgs::bytesFormat), &command::shared::kConfig, &command::shared::kCredentials,
                &command::shared::kPayer},
    .words = command::UrlIn<&StatArgs::url>(),
    .run = RunStat,
};

}  // namespace orvex::storagetool::commands::listing
