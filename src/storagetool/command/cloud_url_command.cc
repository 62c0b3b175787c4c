#include "storagetool/command/cloud_url_command.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/config_file.h"
#include "storagetool/command/bucket_checks.h"
#include "storagetool/command/command_line_checks.h"

namespace orvex::storagetool::command {
common::Result<std::string> CloudUrlCommand::prepareCloudUrl() {
  return CloudUrlOf(*this, static_cast<bool>(emptyArgsAction), additionalValidate);
}

std::vector<vltclient::extensionOptions> CloudUrlCommand::payerOptions() const {
  return {vltclient::WithReqPaymentHeader(payer)};
}

RunContext CloudUrlCommand::context() {
  StorageClients& clients = clients_ ? *clients_ : ProcessClients();
  return RunContext{.line = *this, .client = clients.main(), .clients = &clients, .config = Config().configMap,
                    .counters = runCounters, .payer = payer, .fastFailThreshold = failedCount};
}

common::Result<> CloudUrlCommand::ensureBucket(const std::string& bucket) {
  return command::ensureBucket(context(), bucket);
}

common::Result<> CloudUrlCommand::ensureBucketByClient(const std::string& bucket, vltclient::VltClient& client) {
  return command::ensureBucketByClient(context(), bucket, client);
}

common::Result<std::string> CloudUrlCommand::checkBucketFSStatus(const std::string& bucket) {
  return command::checkBucketFSStatus(context(), bucket);
}

}  // namespace orvex::storagetool::command
