#include "storagetool/command/cloud_url_command.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/config_file.h"
#include "vltclient/error_vlt.h"

namespace orvex::storagetool::command {
namespace {

bool BucketNameOk(std::string_view b) {
  if (b.size() < 3 || b.size() > 63) return false;
  if (b.front() == '-' || b.front() == '.' || b.back() == '-' || b.back() == '.') return false;
  if (b.find("..") != std::string_view::npos || b.find("-.") != std::string_view::npos ||
      b.find(".-") != std::string_view::npos) {
    return false;
  }
  for (char c : b) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
  }
  return true;
}

common::CliErrorType NotWellFormatted(std::string_view url) {
  return common::CliErrorType{fmt::format("cloud_url [{}] is not in well format", url)};
}

}  // namespace

common::Result<BucketAndKey> splitCloudUrl(std::string_view url) {
  if (url.size() < 6) return common::Fail(NotWellFormatted(url));
  const std::string_view rest = url.substr(6);
  BucketAndKey out;
  const size_t slash = rest.find('/');
  if (slash != std::string_view::npos && slash > 0) {
    out.bucket = std::string(rest.substr(0, slash));
    out.key = std::string(rest.substr(slash + 1));
  } else {
    out.bucket = std::string(rest);
  }
  if (!BucketNameOk(out.bucket)) {
    return common::Fail(
        common::CliErrorType{fmt::format("bucket [{}] in cloud_url [{}] is not in well format", out.bucket, url)});
  }
  return out;
}

common::Result<std::string> CloudUrlCommand::prepareCloudUrl() {
  const std::vector<std::string> args = flagSet.Args();
  if (args.empty()) {
    if (emptyArgsAction) return assist::FailNamed(common::ErrKind::EmptyArgs);
    showHelp();
    return common::Fail(common::CliErrorType{"Invalid args, please refer to help doc"});
  }
  const std::string& url = args[0];
  if (!url.starts_with("vlt://") || url.size() <= 6 || (additionalValidate && !additionalValidate(url))) {
    return common::Fail(NotWellFormatted(url));
  }
  if (auto r = checkArgs(std::vector<std::string>(args.begin() + 1, args.end())); !r) return common::Fail(r.error());
  return url;
}

std::vector<vltclient::extensionOptions> CloudUrlCommand::payerOptions() const {
  return {vltclient::WithReqPaymentHeader(payer)};
}

namespace {

// The bucket answered, if only to refuse: it exists.
bool CountsAsPresent(const vltclient::Error& e) {
  const vltclient::VltError* s = e.Service();
  return s && s->StatusCode >= 300 && s->StatusCode < 500 && s->StatusCode != 404 && s->StatusCode != 408;
}

}  // namespace

common::Result<> CloudUrlCommand::ensureBucket(const std::string& bucket) {
  if (ConfigValue("ak").empty() && ConfigValue("sk").empty()) return {};
  if (!vltClient()) return common::Fail(common::CliErrorType{"the storage client is not set up"});
  return ensureBucketByClient(bucket, *vltClient());
}

common::Result<> CloudUrlCommand::ensureBucketByClient(const std::string& bucket, vltclient::VltClient& client) {
  auto r = client.HeadBucket(bucket, payerOptions());
  if (r || CountsAsPresent(r.error())) return {};
  return common::Fail(
      common::CliErrorType{fmt::format("Check the status of bucket [{}] failed, {}", bucket, r.error().Message())});
}

common::Result<std::string> CloudUrlCommand::checkBucketFSStatus(const std::string& bucket) {
  if (!vltClient()) return common::Fail(common::CliErrorType{"the storage client is not set up"});
  vltclient::GetBucketMetadataInput input;
  input.Bucket = bucket;
  auto r = vltClient()->GetBucketMetadata(input, payerOptions());
  if (!r) {
    if (CountsAsPresent(r.error())) return std::string("unknown");
    return common::Fail(
        common::CliErrorType{fmt::format("Check the fs status of bucket [{}] failed, {}", bucket, r.error().Message())});
  }
  return std::string(r->FSStatus == "Enabled" ? "enabled" : "disabled");
}

}  // namespace orvex::storagetool::command
