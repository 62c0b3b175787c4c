#include "storagetool/command/cloud_url_command.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"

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
    if (emptyArgsAction) return assist::FailNamed(assist::kEmptyArgsError);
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

}  // namespace orvex::storagetool::command
