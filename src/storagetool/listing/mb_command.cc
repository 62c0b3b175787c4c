#include "storagetool/listing/mb_command.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/cloud_url_command.h"
#include "storagetool/command/console.h"
#include "storagetool/command/feature_flags.h"
#include "storagetool/command/features/feature_config.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/command/value_maps.h"
#include "storagetool/listing/help_printer.h"
#include "storagetool/listing/url_args.h"

namespace orvex::storagetool::listing {
namespace {

using command::printLine;

class MbCommand : public command::CloudUrlCommand {
 public:
  MbCommand() : CloudUrlCommand("mb", {"cloud_url [options...]"}, "create a bucket with the specified parameters", false) {
    const auto constraints = features::GetFeatureConstrains("mb");
    params_ = constraints.params;
    globals_ = constraints.globals;
    define = [this](command::FlagSet& f) {
      command::BoolFlagSet(f, params_, &fs_, "fs", false, "");
      command::StringFlagSet(f, params_, &az_, "az", "", "");
      command::StringFlagSet(f, params_, &sc_, "sc", "", "");
      f.String(&acl_, "acl", "", "");
      f.String(&location_, "location", "", "");
      f.String(&epid_, "epid", "", "");
      f.String(&kms_, "kms", "", "");
    };
    additionalValidate = isBareBucketUrl;
    action = [this] { return run(); };
    help = [this] { printHelpPage(); };
  }

 private:
  common::Result<> run() {
    auto url = preparedUrl(*this);
    if (!url) return common::Fail(url.error());
    printStart();
    vltclient::CreateBucketInput input;
    input.Bucket = url->substr(6);
    if (!location_.empty()) input.BucketLocation.Location = location_;
    if (!epid_.empty()) input.Epid = epid_;
    const auto acl = command::getBucketAclType(acl_);
    if (!acl) return assist::FailNamed(common::ErrKind::InvalidArgs);
    const auto sc = command::getStorageClassType(sc_);
    if (!sc) return assist::FailNamed(common::ErrKind::InvalidArgs);
    const auto az = command::getAvailableZoneType(az_);
    if (!az) return assist::FailNamed(common::ErrKind::InvalidArgs);
    input.ACL = *acl;
    input.StorageClass = *sc;
    input.AvailableZone = *az;
    input.IsFSFileInterface = fs_;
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
    if (kms_.empty()) return {};
    vltclient::SetBucketEncryptionInput encryption;
    encryption.Bucket = input.Bucket;
    encryption.SSEAlgorithm = "kms";
    encryption.KMSMasterKeyID = kms_;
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

  void printHelpPage() {
    const auto& p = helpPrinter();
    command::printHelpBlock(p, "Summary:", getDescription(&p));
    command::printHelpBlock(
        p, "Syntax:",
        "vltutil mb vlt://bucket [-acl=xxx] [-location=xxx]" +
            command::CommonSyntaxWithFeatureParams(params_, {{"fs", "-fs"}, {"az", "-az=xxx"}, {"sc", "-sc=xxx"}}) +
            " [-config=xxx]" + command::commandCommonSyntax(globals_));
    p.Printf("Options:");
    command::PrintfWithFeatureParams(p, "-fs", "create a bucket that supports POSIX", "fs", params_);
    command::PrintfWithFeatureParams(p, "-az=xxx", "the AZ of the bucket, possible values are [multi-az]", "az",
                                     params_);
    if (!params_.contains("sc")) {
      command::printLine("  -sc=xxx");
      // The catalogue holds the filled text, so it is filled before translation.
      const std::string text = p.Sprintf(fmt::format("the default storage class of the bucket, possible values are [{}]",
                                                     command::getDefaultStorageClassTypeString()));
      command::printLine("    " + text);
      command::printLine("");
    }
    command::printHelpEntry(p, "-acl=xxx",
                            "the ACL of the bucket, possible values are [private|public-read|public-read-write]");
    command::printHelpEntry(p, "-location=xxx", "the region where the bucket is located");
    command::printHelpEntry(p, "-epid=xxx", "the enterprise project id of the bucket");
    command::printHelpEntry(p, "-kms=xxx", "the encryption id of the bucket");
    command::printHelpEntry(p, "-config=xxx", "the path to the custom config file when running this command");
    command::commandCommonHelp(p, globals_);
  }

  command::ConstraintMap params_, globals_;
  bool fs_ = false;
  std::string acl_, sc_, location_, az_, epid_, kms_;
};

}  // namespace

std::shared_ptr<command::Command> initMbNew() { return std::make_shared<MbCommand>(); }

}  // namespace orvex::storagetool::listing
