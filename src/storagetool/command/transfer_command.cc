#include "storagetool/command/transfer_command.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/engine_inputs.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/folder_upload.h"

namespace orvex::storagetool::command {

ObjectTransfers TransferCommand::objects() {
  return ObjectTransfers{.reports = this,
                         .counters = progress::Counters(),
                         .dryRun = transferOptions.dryRun,
                         .update = transferOptions.update,
                         .lastModifyOnly = lastModifyOnly,
                         .snapshot = snapshotMap.get(),
                         .limiter = taskLimiter,
                         .bucketVersion = [this](const std::string& bucket) { return checkBucketVersion(bucket); }};
}

transfer::Engine TransferCommand::makeEngine() {
  transfer::Engine engine(*vltClient(), engineSettings(), ToolSink());
  if (crr) engine.crrClient = vltClientCrr().get();
  engine.setWarningSink(
      [this](const std::string& warning, const std::string& record) { recordWarnMessage(warning, record); });
  return engine;
}

common::Result<> TransferCommand::ensureBucketsAndStartAction(const std::vector<std::string>& buckets,
                                                              const std::function<common::Result<>()>& action,
                                                              bool recordEndLine) {
  for (size_t i = 0; i < buckets.size(); ++i) {
    const bool bySource = crr && buckets.size() == 2 && i == 0 && vltClientCrr();
    if (auto r = bySource ? ensureBucketByClient(buckets[i], *vltClientCrr()) : ensureBucket(buckets[i]); !r) {
      printError(r.error());
      doLog(Level::ERROR, r.error().errMessage);
      return assist::FailNamed(common::ErrKind::CheckBucketStatus);
    }
  }
  return ensureOutputAndStartLogger(action, recordEndLine);
}

void TransferCommand::ensureParentFolder(const std::string& bucket, const std::string& key, const std::string& aclValue) {
  // A dry run writes nothing, folder objects included.
  if (disableDirObject || transferOptions.dryRun) return;
  std::string rest = key;
  const bool endsWithSlash = rest.ends_with("/");
  if (endsWithSlash) rest.pop_back();
  transfer::Engine engine(*vltClient(), engineSettings(), ToolSink());
  transfer::ObjectAttributes attributes;
  attributes.acl = aclValue;
  size_t from = 0;
  while (true) {
    const size_t slash = rest.find('/', from);
    if (slash == std::string::npos && !endsWithSlash) break;
    const std::string folder = (slash == std::string::npos ? rest : rest.substr(0, slash)) + "/";
    if (folder != "/") {
      if (auto r = transfer::uploadFolder(engine, bucket, folder, attributes); !r) {
        doLog(Level::WARN, "Cannot create folder " + folder + ", " + r.error().message);
      }
    }
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
}

}  // namespace orvex::storagetool::command
