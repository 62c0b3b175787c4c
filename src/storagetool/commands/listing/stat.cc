#include "storagetool/commands/listing/stat.h"

#include <fmt/format.h>

#include "storagetool/assist/etags.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/text.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/listing_output.h"
#include "storagetool/framework/run_context.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/framework/shared_options.h"
#include "storagetool/framework/url_args.h"
#include "storagetool/framework/value_maps.h"
#include "storagetool/commands/listing/acl_text.h"
#include "storagetool/framework/i18n/error_texts.h"

namespace orvex::storagetool::commands::listing {
namespace {

using framework::On;
using framework::OptionSpec;
using framework::OptionType;
using framework::RunContext;
using common::ErrKind;
namespace texts = framework::texts;

struct StatArgs {
  framework::LineWords url;
  bool acl = false;
  std::string bytesFormat;
};

// Values come from the service (or name what it holds): control characters
// are escaped on a terminal.
void field(framework::Console& console, std::string_view label, std::string_view value) {
  console.line(label);
  console.line(fmt::format("  {}", assist::TerminalText(value)));
}

common::Result<> getBucketAttribute(const StatArgs& args, const RunContext& ctx, const std::string& bucket) {
  auto& client = *ctx.client;
  vltclient::GetBucketMetadataInput input;
  input.Bucket = bucket;
  auto meta = client.GetBucketMetadata(input, ctx.payerOptions());
  if (!meta) return common::Fail(framework::ServiceFailure(ErrKind::Executed, meta.error()));
  auto info = client.GetBucketStorageInfo(bucket, ctx.payerOptions());
  auto quota = client.GetBucketQuota(bucket, ctx.payerOptions());
  std::string aclText;
  if (args.acl) {
    auto acl = client.GetBucketAcl(bucket, ctx.payerOptions());
    if (acl) {
      aclText = parseAccessControlPolicy(*acl);
    } else {
      framework::doLogError(acl.error(), framework::Level::ERROR, fmt::format("Get the acl of bucket [{}] error", bucket));
    }
  }
  field(ctx.console, "Bucket:", "vlt://" + bucket);
  field(ctx.console, "StorageClass:", framework::StorageClassWord(meta->StorageClass));
  field(ctx.console, "Location:", meta->Location);
  field(ctx.console, "VltVersion:", meta->Version);
  if (meta->AZRedundancy == "3az") field(ctx.console, "AvailableZone:", "multi-az");
  field(ctx.console, "BucketType:", meta->FSStatus == "Enabled" ? "POSIX" : "OBJECT");
  if (info) {
    field(ctx.console, "ObjectNumber:", std::to_string(info->ObjectNumber));
    field(ctx.console, "Size:", framework::ShownBytesByFormat(args.bytesFormat, info->Size, ctx.settings.humanReadableFormat));
  } else {
    framework::doLogError(info.error(), framework::Level::INFO,
                        fmt::format("Get the storage info of bucket [{}] failed", bucket));
  }
  if (quota) {
    field(ctx.console, "Quota:", std::to_string(quota->Quota));
  } else {
    framework::doLogError(quota.error(), framework::Level::INFO, fmt::format("Get the quota of bucket [{}] failed", bucket));
  }
  if (!aclText.empty()) field(ctx.console, "Acl:", aclText);
  return {};
}

common::Result<> getObjectAttribute(const StatArgs& args, const RunContext& ctx, const std::string& bucket,
                                    const std::string& key) {
  auto& client = *ctx.client;
  vltclient::GetAttributeInput input;
  input.Bucket = bucket;
  input.Key = key;
  auto attr = client.GetAttribute(&input, ctx.payerOptions());
  if (!attr) return common::Fail(framework::ServiceFailure(ErrKind::Executed, attr.error()));
  std::string aclText;
  if (args.acl) {
    vltclient::GetObjectAclInput aclInput;
    aclInput.Bucket = bucket;
    aclInput.Key = key;
    auto acl = client.GetObjectAcl(&aclInput, ctx.payerOptions());
    if (acl) {
      aclText = parseAccessControlPolicy(*acl);
    } else {
      framework::doLogError(acl.error(), framework::Level::ERROR,
                          fmt::format("Get the acl of object [{}] in the bucket [{}] error", key, bucket));
    }
  }
  field(ctx.console, "Key:", fmt::format("vlt://{}/{}", bucket, key));
  field(ctx.console, "LastModified:", framework::ListingTime(attr->LastModified));
  field(ctx.console, "Size:", framework::ShownBytesByFormat(args.bytesFormat, attr->ContentLength, ctx.settings.humanReadableFormat));
  field(ctx.console, "StorageClass:", framework::StorageClassWord(attr->StorageClass));
  const auto md5 = attr->Metadata.find("md5chksum");
  if (md5 != attr->Metadata.end()) field(ctx.console, "MD5:", md5->second);
  field(ctx.console, "ETag:", std::string(assist::UnquotedETag(attr->ETag)));
  field(ctx.console, "ContentType:", attr->HttpHeader.ContentType);
  const bool folder = attr->Mode != -1 ? (attr->Mode & 040000) != 0 : key.ends_with('/');
  field(ctx.console, "Type:", folder ? "folder" : "file");
  if (attr->Metadata.size() > (md5 != attr->Metadata.end() ? 1u : 0u)) {
    ctx.console.line("Metadata:");
    for (const auto& [name, value] : attr->Metadata) {
      if (name != "md5chksum") ctx.console.line(assist::TerminalText(fmt::format("  {}={}", name, value)));
    }
  }
  if (!aclText.empty()) field(ctx.console, "Acl:", aclText);
  return {};
}

common::Result<> RunStat(const StatArgs& args, RunContext& ctx) {
  auto parts = framework::BucketAndKeyOf(args.url, ctx);
  if (!parts) return common::Fail(parts.error());
  // The payer's refusal, then the general one, as two lines.
  if (auto payer = framework::RequestPayerOf(ctx.payer); !payer) {
    return assist::FailWith(ErrKind::InvalidArgs, payer.error().Error() + "\n" + texts::Error(texts::kInvalidArgs));
  }
  if (!args.bytesFormat.empty() && args.bytesFormat != "human-readable" && args.bytesFormat != "raw") {
    return assist::FailWith(ErrKind::InvalidArgs, texts::Error(texts::InvalidBytesFormat(args.bytesFormat)));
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

const framework::CommandSpec kStat{
    .word = "stat",
    .availability = framework::Availability::AlwaysOn,
    .description = "show the properties of a bucket or an object",
    .usage = {"cloud_url"},
    .summary = "show the properties of a bucket or an object",
    .syntax = {{"Syntax 1:",
                {"vlt://bucket"},
                {&kAcl, &framework::shared::kConfig, &framework::shared::kCredentials, &framework::shared::kPayer}},
               {"Syntax 2:",
                {"vlt://bucket/key"},
                {&kAcl, &framework::shared::kConfig, &framework::shared::kCredentials, &framework::shared::kPayer}}},
    .options = {On(kAcl, &StatArgs::acl), On(kBytesFormat, &StatArgs::bytesFormat), &framework::shared::kConfig, &framework::shared::kCredentials,
                &framework::shared::kPayer},
    .words = framework::UrlIn<&StatArgs::url>(),
    .run = RunStat,
};

}  // namespace orvex::storagetool::commands::listing
