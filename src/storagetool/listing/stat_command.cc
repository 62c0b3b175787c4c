/*
 * Shows the properties of a bucket or an object, chosen by whether the URL holds a key. The main
 * metadata query decides success: if it fails, nothing but the error is shown. The extra queries,
 * for storage info, quota and ACL, are optional, and a failure there is logged and costs only its
 * own lines. Both ways print label and value pairs through field().
 */
#include "storagetool/listing/stat_command.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/text.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/cloud_url_command.h"
#include "storagetool/command/console.h"
#include "storagetool/command/feature_flags.h"
#include "storagetool/command/features/feature_config.h"
#include "storagetool/command/listing_output.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/command/value_maps.h"
#include "storagetool/listing/acl_text.h"
#include "storagetool/listing/help_printer.h"
#include "storagetool/listing/url_args.h"

namespace orvex::storagetool::listing {
namespace {

using command::printLine;

// Values come from the service (or name what it holds): control characters
// are escaped on a terminal.
void field(std::string_view label, std::string_view value) {
  // The label is printed as it is because the callers pass fixed text; only the value is escaped.
  printLine(label);
  printLine(fmt::format("  {}", assist::TerminalText(value)));
}

// Holds the flag values between parsing and run(). The callbacks capture `this`, so the object
// must not move after construction.
class StatCommand : public command::CloudUrlCommand {
 public:
  StatCommand() : CloudUrlCommand("stat", {"cloud_url"}, "show the properties of a bucket or an object", false) {
    globals_ = features::GetFeatureConstrains("stat").globals;
    define = [this](command::FlagSet& f) {
      f.Bool(&acl_, "acl", false, "");
      f.String(&bytesFormat_, "bf", "", "");
      command::StringFlagSet(f, globals_, &payer, "payer", "", "");
    };
    action = [this] { return run(); };
    help = [this] { printHelpPage(); };
  }

 private:
  common::Result<> run() {
    auto parts = preparedBucketAndKey(*this);
    if (!parts) return common::Fail(parts.error());
    if (!command::getRequestPayerType(payer)) {
      printLine("Error: Invalid args, please refer to help doc");
      return assist::FailNamed(common::ErrKind::InvalidArgs);
    }
    // An empty value means the flag was not given and is passed on as such. The check comes before
    // any request, so a mistyped format costs no service call.
    if (!bytesFormat_.empty() && bytesFormat_ != "human-readable" && bytesFormat_ != "raw") {
      printLine(fmt::format("Error: Invalid bf [{}], possible values are:[human-readable|raw]", bytesFormat_));
      return assist::FailNamed(common::ErrKind::InvalidArgs);
    }
    printStart();
    return parts->key.empty() ? getBucketAttribute(parts->bucket) : getObjectAttribute(parts->bucket, parts->key);
  }

  common::Result<> getBucketAttribute(const std::string& bucket) {
    auto& client = *command::vltClient();
    vltclient::GetBucketMetadataInput input;
    input.Bucket = bucket;
    auto meta = client.GetBucketMetadata(input, payerOptions());
    if (!meta) {
      command::printError(meta.error());
      return assist::FailNamed(common::ErrKind::Executed);
    }
    // Neither result is tested here; each is looked at where its lines are printed, so a missing
    // quota, for example, still leaves the object count and size on screen.
    auto info = client.GetBucketStorageInfo(bucket, payerOptions());
    auto quota = client.GetBucketQuota(bucket, payerOptions());
    std::string aclText;
    // The ACL is fetched before the first line is printed but shown last. On failure aclText stays
    // empty, which drops the "Acl:" line and leaves the command successful.
    if (acl_) {
      auto acl = client.GetBucketAcl(bucket, payerOptions());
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
    // The line appears only for a "3az" bucket; for any other value nothing is printed, not even a
    // default.
    if (meta->AZRedundancy == "3az") field("AvailableZone:", "multi-az");
    // The comparison is exact, so any FSStatus other than "Enabled", an empty one included, is
    // shown as OBJECT.
    field("BucketType:", meta->FSStatus == "Enabled" ? "POSIX" : "OBJECT");
    if (info) {
      field("ObjectNumber:", std::to_string(info->ObjectNumber));
      field("Size:", command::normalizeBytesByBytesFormat(bytesFormat_, info->Size));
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

  // Unlike the bucket way, one query supplies all the properties; only the ACL takes a second
  // request, made when -acl is given.
  common::Result<> getObjectAttribute(const std::string& bucket, const std::string& key) {
    auto& client = *command::vltClient();
    vltclient::GetAttributeInput input;
    input.Bucket = bucket;
    input.Key = key;
    auto attr = client.GetAttribute(&input, payerOptions());
    if (!attr) {
      command::printError(attr.error());
      return assist::FailNamed(common::ErrKind::Executed);
    }
    std::string aclText;
    if (acl_) {
      vltclient::GetObjectAclInput aclInput;
      aclInput.Bucket = bucket;
      aclInput.Key = key;
      auto acl = client.GetObjectAcl(&aclInput, payerOptions());
      if (acl) {
        aclText = parseAccessControlPolicy(*acl);
      } else {
        command::doLogError(acl.error(), command::Level::ERROR,
                            fmt::format("Get the acl of object [{}] in the bucket [{}] error", key, bucket));
      }
    }
    field("Key:", fmt::format("vlt://{}/{}", bucket, key));
    field("LastModified:", command::ListingTime(attr->LastModified));
    field("Size:", command::normalizeBytesByBytesFormat(bytesFormat_, attr->ContentLength));
    field("StorageClass:", command::StorageClassWord(attr->StorageClass));
    // This metadata entry gets a line of its own under "MD5:". The iterator is kept because the
    // metadata block further down must leave the entry out.
    const auto md5 = attr->Metadata.find("md5chksum");
    if (md5 != attr->Metadata.end()) field("MD5:", md5->second);
    std::string etag = attr->ETag;
    // HTTP carries an entity tag in double quotes; each end is stripped on its own, so a value
    // without quotes passes unchanged. An empty tag is fine too, as both tests are then false.
    if (etag.starts_with('"')) etag.erase(0, 1);
    if (etag.ends_with('"')) etag.pop_back();
    field("ETag:", etag);
    field("ContentType:", attr->HttpHeader.ContentType);
    // Uses the POSIX directory bit when the object has a mode: 040755 & 040000 is nonzero and
    // gives a folder, 0100644 & 040000 is 0 and gives a file. A mode of -1 stands for none, and
    // then a key ending in a slash, such as "a/b/", counts as a folder. The test for -1 must come
    // first, since -1 has all bits set and would look like a directory.
    const bool folder = attr->Mode != -1 ? (attr->Mode & 040000) != 0 : key.ends_with('/');
    field("Type:", folder ? "folder" : "file");
    // Prints the heading only if an entry other than md5chksum exists. With md5chksum alone the
    // test is 1 > 1 and the block is skipped; with one more entry it is 2 > 1.
    if (attr->Metadata.size() > (md5 != attr->Metadata.end() ? 1u : 0u)) {
      printLine("Metadata:");
      for (const auto& [name, value] : attr->Metadata) {
        // Escapes the finished line, so both the name and the value are covered, as field() is not
        // used here.
        if (name != "md5chksum") printLine(assist::TerminalText(fmt::format("  {}={}", name, value)));
      }
    }
    if (!aclText.empty()) field("Acl:", aclText);
    return {};
  }

  void printHelpPage() {
    const auto& p = helpPrinter();
    // The ending common to both syntax lines, built once so that the bucket and object forms list
    // the same shared options.
    const std::string tail =
        " [-config=xxx]" + command::commandCommonSyntax(globals_) + command::commandRequestPayerSyntax(globals_);
    command::printHelpBlock(p, "Summary:", p.Sprintf("show the properties of a bucket or an object"));
    command::printHelpBlock(p, "Syntax 1:", "vltutil stat vlt://bucket [-acl]" + tail);
    command::printHelpBlock(p, "Syntax 2:", "vltutil stat vlt://bucket/key [-acl]" + tail);
    p.Printf("Options:");
    printLine("  -acl");
    printLine("    " + p.Sprintf("show the ACL of the bucket or the object"));
    command::printHelpEntry(
        p, "-bf=xxx",
        "the bytes format in results when stat bucket or stat object, possible values are [human-readable|raw]");
    command::printHelpEntry(p, "-config=xxx", "the path to the custom config file when running this command");
    command::commandCommonHelp(p, globals_);
    command::commandRequestPayerHelp(p, globals_);
  }

  command::ConstraintMap globals_;
  bool acl_ = false;
  std::string bytesFormat_;
};

}  // namespace

std::shared_ptr<command::Command> initStat() { return std::make_shared<StatCommand>(); }

}  // namespace orvex::storagetool::listing
