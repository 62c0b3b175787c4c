/*
 * Turns the URL words of a command line into a bucket and a key. BucketAndKeyOf takes the URL from
 * UrlOf and passes it to splitCloudUrl, which cuts it and checks the bucket name. The two
 * functions that take words mark refusals as InvalidArgs, while splitCloudUrl returns plain
 * errors.
 */
#include "storagetool/framework/url_args.h"

#include <fmt/format.h>
#include <re2/re2.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/command_line_checks.h"
#include "storagetool/framework/console.h"

namespace orvex::storagetool::framework {
namespace {

bool BucketNameOk(std::string_view b) {
  // The length test comes first because front() and back() need a non-empty name.
  if (b.size() < 3 || b.size() > 63) return false;
  if (b.front() == '-' || b.front() == '.' || b.back() == '-' || b.back() == '.') return false;
  // A dot may not touch another dot or a hyphen, yet two hyphens may meet: "a--b" passes and
  // "a.-b" does not.
  if (b.find("..") != std::string_view::npos || b.find("-.") != std::string_view::npos ||
      b.find(".-") != std::string_view::npos) {
    return false;
  }
  for (char c : b) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
  }
  return true;
}

}  // namespace

common::CliErrorType NotWellFormatted(std::string_view url) {
  return common::CliErrorType{fmt::format("cloud_url [{}] is not in well format", url)};
}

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

bool isBareBucketUrl(std::string_view url) {
  static const re2::RE2 whole("^vlt://[a-z0-9-.]+?$");
  return re2::RE2::FullMatch(url, whole);
}

common::Result<std::string> UrlOf(const LineWords& words, const RunContext& ctx) {
  auto url = CheckedUrl(words, ctx);
  if (!url) return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, url.error()));
  return url;
}

common::Result<BucketAndKey> BucketAndKeyOf(const LineWords& words, const RunContext& ctx) {
  auto url = UrlOf(words, ctx);
  // Passed on as it is, because UrlOf has already marked the error as InvalidArgs.
  if (!url) return common::Fail(url.error());
  auto parts = splitCloudUrl(*url);
  if (!parts) return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, parts.error()));
  return parts;
}

}  // namespace orvex::storagetool::framework
