// The base of commands that take a storage URL "vlt://bucket/key".
#pragma once

#include <functional>
#include <string>

#include "storagetool/command/default_command.h"
#include "vltclient/client.h"

namespace orvex::storagetool::command {

struct BucketAndKey {
  std::string bucket, key;
};

// Splits a URL into bucket and key and checks the bucket name. Errors:
// "cloud_url [%s] is not in well format", "bucket [%s] in cloud_url [%s] is
// not in well format".
common::Result<BucketAndKey> splitCloudUrl(std::string_view url);

class CloudUrlCommand : public DefaultCommand {
 public:
  using DefaultCommand::DefaultCommand;

  // The URL among the positional words, then the options typed after it.
  // Errors: EmptyArgsError (with emptyArgsAction), "Invalid args, please
  // refer to help doc", "cloud_url [%s] is not in well format", checkArgs's.
  common::Result<std::string> prepareCloudUrl();

  // The bucket exists: without configured keys nothing is asked; a status of
  // 300 to 499 other than 404 and 408 counts as present. Error: "Check the
  // status of bucket [%s] failed, %s".
  common::Result<> ensureBucket(const std::string& bucket);
  common::Result<> ensureBucketByClient(const std::string& bucket, vltclient::VltClient& client);
  // "enabled" or "disabled"; "unknown" when the bucket answers without
  // telling. Error (the status then is "unknown"): "Check the fs status of
  // bucket [%s] failed, %s".
  common::Result<std::string> checkBucketFSStatus(const std::string& bucket);

  // The request-payer option of every request the command sends.
  std::vector<vltclient::extensionOptions> payerOptions() const;

  std::function<common::Result<>()> emptyArgsAction;
  std::function<bool(std::string_view)> additionalValidate;
  std::string payer;
};

}  // namespace orvex::storagetool::command
