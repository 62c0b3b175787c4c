#include "storagetool/commands/transfers/compare_location.h"

#include <optional>

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/text.h"
#include "storagetool/framework/tool_log.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

namespace {

std::optional<std::string> locationOf(vltclient::VltClient& client, const std::string& bucket,
                                      const std::vector<vltclient::extensionOptions>& options) {
  auto reply = client.GetBucketLocation(bucket, options);
  if (!reply) {
    doLog(Level::WARN, fmt::format("Cannot get the location of bucket [{}], skip to compare location, {}", bucket,
                                   reply.error().Message()));
    return std::nullopt;
  }
  return reply->Location;
}

}  // namespace

common::Result<> LocationsMatch(vltclient::VltClient& client, const std::string& sourceBucket,
                                const std::string& destinationBucket,
                                const std::vector<vltclient::extensionOptions>& options) {
  const auto source = locationOf(client, sourceBucket, options);
  if (!source) return {};
  const auto destination = locationOf(client, destinationBucket, options);
  if (!destination || *source == *destination) return {};
  return assist::FailWith(common::ErrKind::InvalidArgs,
                          assist::TerminalText(fmt::format("Check the locations of two buckets failed, the location of "
                                                           "source bucket [{}] is [{}], the location of dest bucket "
                                                           "[{}] is [{}]",
                                                           sourceBucket, *source, destinationBucket, *destination)));
}

}  // namespace orvex::storagetool::commands::transfers
