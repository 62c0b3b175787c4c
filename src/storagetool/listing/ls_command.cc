#include "storagetool/listing/ls_command.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/console.h"
#include "storagetool/command/features/feature_config.h"
#include "storagetool/command/value_maps.h"

namespace orvex::storagetool::listing {
namespace {

using command::printLine;

common::Result<> invalidArgs() { return assist::FailNamed(common::ErrKind::InvalidArgs); }

}  // namespace

LsCommand::LsCommand()
    : CloudUrlCommand("ls", {"[cloud_url] [options...]"}, "list buckets or objects/multipart uploads in a bucket",
                      false) {
  const auto constraints = features::GetFeatureConstrains("ls");
  params_ = constraints.params;
  globals_ = constraints.globals;
  define = [this](command::FlagSet& f) {
    f.Bool(&short_, "s", false, "");
    f.Bool(&dir_, "d", false, "");
    f.Bool(&multipart_, "m", false, "");
    f.Bool(&all_, "a", false, "");
    f.Bool(&version_, "v", false, "");
    f.Bool(&du_, "du", false, "");
    f.Bool(&isPosix_, "fs", false, "");
    f.String(&marker_, "marker", "", "");
    f.String(&versionIdMarker_, "versionIdMarker", "", "");
    f.String(&uploadIdMarker_, "uploadIdMarker", "", "");
    f.String(&bytesFormat_, "bf", "", "");
    f.String(&encodingType_, "encoding-type", "", "");
    f.Int64(&limit_, "limit", 1000, "");
    f.String(&outDir_, "o", "", "");
    f.String(&format_, "format", "", "");
    command::BoolFlagSet(f, params_, &storageClass_, "sc", false, "");
    command::IntFlagSet(f, params_, &jobs_, "j", 0, "");
    command::BoolFlagSet(f, params_, &failedFr_, "failed", false, "");
    command::StringFlagSet(f, globals_, &payer, "payer", "", "");
  };
  emptyArgsAction = [this]() -> common::Result<> {
    printStart();
    if (failedFr_) return listFailedFr();
    return listBucketsNew();
  };
  action = [this] { return run(); };
  help = [this] { printHelpPage(); };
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

std::shared_ptr<command::Command> initLsNew() { return std::make_shared<LsCommand>(); }

}  // namespace orvex::storagetool::listing
