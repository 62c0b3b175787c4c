// The base of commands that take a storage URL "vlt://bucket/key".
#pragma once

#include <functional>
#include <string>

#include "storagetool/command/default_command.h"
#include "storagetool/command/run_context.h"
#include "storagetool/command/url_args.h"
#include "vltclient/client.h"

namespace orvex::storagetool::command {

class CloudUrlCommand : public DefaultCommand, public CommandLine {
 public:
  using DefaultCommand::DefaultCommand;

  // The URL among the positional words, then the options typed after it.
  // Errors: EmptyArgsError (with emptyArgsAction), "Invalid args, please
  // refer to help doc", "cloud_url [%s] is not in well format", checkArgs's.
  common::Result<std::string> prepareCloudUrl() override;
  const std::vector<std::string>& Args() const override { return flagSet.Args(); }
  common::Result<> checkArgs(const std::vector<std::string>& words) override {
    return DefaultCommand::checkArgs(words);
  }
  common::Result<> parseAgain(const std::vector<std::string>& words) override { return flagSet.Parse(words); }
  void showHelp() override { DefaultCommand::showHelp(); }

  // The bucket exists: without configured keys nothing is asked; a status of
  // 300 to 499 other than 404 and 408 counts as present. Error: "Check the
  // status of bucket [%s] failed, %s".
  common::Result<> ensureBucket(const std::string& bucket);
  common::Result<> ensureBucketByClient(const std::string& bucket, vltclient::VltClient& client);
  // "enabled" or "disabled"; "unknown" when the bucket answers without
  // telling. Error (the status then is "unknown"): "Check the fs status of
  // bucket [%s] failed, %s".
  common::Result<std::string> checkBucketFSStatus(const std::string& bucket);

  // This run's context: the command line, the process's client and
  // configuration, and the run's counters.
  RunContext context();

  // The request-payer option of every request the command sends.
  std::vector<vltclient::extensionOptions> payerOptions() const;

  std::function<common::Result<>()> emptyArgsAction;
  std::function<bool(std::string_view)> additionalValidate;
  std::string payer;
};

}  // namespace orvex::storagetool::command
