#include "storagetool/command/cloud_url_command.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/config_file.h"
#include "storagetool/command/bucket_checks.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::command {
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

RunContext CloudUrlCommand::context() {
  return RunContext{.line = *this, .client = vltClient().get(), .config = Config().configMap,
                    .counters = progress::Counters(), .payer = payer};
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
