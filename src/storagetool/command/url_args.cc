/*
 * Both helpers print a failure where it arises and hand back only InvalidArgs, so callers pass it
 * on unprinted.
 */
#include "storagetool/command/url_args.h"

#include <re2/re2.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/console.h"

namespace orvex::storagetool::command {

bool isBareBucketUrl(std::string_view url) {
  static const re2::RE2 whole("^vlt://[a-z0-9-.]+?$");
  return re2::RE2::FullMatch(url, whole);
}

common::Result<std::string> preparedUrl(CloudUrlCommand& cmd) {
  auto url = cmd.prepareCloudUrl();
  if (!url) {
    printError(url.error());
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  return url;
}

common::Result<BucketAndKey> preparedBucketAndKey(CloudUrlCommand& cmd) {
  auto url = preparedUrl(cmd);
  // preparedUrl has printed this one already.
  if (!url) return common::Fail(url.error());
  auto parts = splitCloudUrl(*url);
  if (!parts) {
    printError(parts.error());
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  return parts;
}

}  // namespace orvex::storagetool::command
