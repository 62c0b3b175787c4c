#include "storagetool/commands/bucket/public_access.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/command/console.h"

namespace orvex::storagetool::commands::bucket {

void printField(std::string_view label, std::string_view value) {
  command::printLine(label);
  command::printLine(fmt::format("  {}", value));
}

common::Result<vltclient::PublicAccessBlockConfiguration> parseBucketPublicAccessBlockConfig(const std::string& value) {
  const common::CliErrorType format{
      "Invalid args, the param can only set like public-access-block-configuration=\"BlockPublicAcls=true|false,"
      "IgnorePublicAcls=true|false,BlockPublicPolicy=true|false,RestrictPublicBuckets=true|false\"."};
  vltclient::PublicAccessBlockConfiguration out;
  for (std::string_view piece : common::Split(value, ',')) {
    const std::vector<std::string_view> parts = common::Split(piece, '=');
    if (parts.size() < 2) return common::Fail(format);
    const std::string word = common::ToLower(std::string(parts[1]));
    if (word != "true" && word != "false") {
      return common::Fail(
          common::CliErrorType{fmt::format("Invalid args, the value of {} can only set true or false.", parts[0])});
    }
    const bool on = word == "true";
    if (parts[0] == "BlockPublicAcls") {
      out.BlockPublicAcls = on;
    } else if (parts[0] == "IgnorePublicAcls") {
      out.IgnorePublicAcls = on;
    } else if (parts[0] == "BlockPublicPolicy") {
      out.BlockPublicPolicy = on;
    } else if (parts[0] == "RestrictPublicBuckets") {
      out.RestrictPublicBuckets = on;
    } else {
      return common::Fail(format);
    }
  }
  return out;
}

}  // namespace orvex::storagetool::commands::bucket
