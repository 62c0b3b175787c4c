#include "storagetool/command/api_object_command.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/command/batch_object.h"
#include "storagetool/command/console.h"
#include "storagetool/command/service_errors.h"

namespace orvex::storagetool::command {

ApiObjectCommand::ApiObjectCommand(std::string key, std::string usage, std::string description)
    : RecursiveCommand(std::move(key), {std::move(usage)}, std::move(description), false) {
  define = [this](FlagSet& flags) {
    if (defineWrapFunc) defineWrapFunc(flags);
  };
  help = [this] {
    if (helpWrapFunc) helpWrapFunc();
  };
  action = [this] {
    Actions a;
    a.checkParam = [this](const std::string& key) { return !checkCommandParam || checkCommandParam(key); };
    a.single = [this](const std::string& bucket, const std::string& key, int mode) -> common::Result<> {
      if (!actionObjectFunc(bucket, key, versionId, mode)) return assist::FailNamed(common::ErrKind::Executed);
      return {};
    };
    a.batch = [this](const std::string& bucket, const std::string& prefix) { return actionObjectsFunc(bucket, prefix); };
    auto result = chooseAction(a);
    if (resetCommandParam) resetCommandParam();
    return result;
  };
}

std::string ApiObjectCommand::getActionStr() const {
  std::string name = getKey();
  for (auto at = name.find("object-"); at != std::string::npos; at = name.find("object-")) name.erase(at, 7);
  return fmt::format("{} {}", method, name);
}

bool ApiObjectCommand::actionObjectFunc(const std::string& bucket, const std::string& key, const std::string& vid,
                                        int mode) {
  const std::string action = getActionStr();
  const std::string withVersion = vid.empty() ? "" : fmt::format(" with version id [{}]", vid);
  ObjectTask task{bucket, key, vid};
  task.call = [&]() -> vltclient::Result<vltclient::BaseModel> {
    const Call& call = method == "get" ? getWrapFunc : method == "put" ? setWrapFunc : deleteWrapFunc;
    return call(bucket, key, vid);
  };
  task.printOk = [&](int64_t cost, const vltclient::BaseModel& reply) {
    const std::string line = fmt::format("{} object [{}]{} in the bucket [{}] successfully, cost [{}] ms, request id "
                                         "[{}]",
                                         action, key, withVersion, bucket, cost, reply.RequestId);
    printLine(vid.empty() ? line + " " : line);
    doLog(Level::DEBUG, line);
  };
  task.printFailed = [&](int64_t cost, const vltclient::Error& error) {
    logError(error, Level::INFO,
             fmt::format("{} object [{}]{} in the bucket [{}] failed, cost [{}] ms", action, key, withVersion, bucket,
                         cost));
  };
  return RunObjectTask(*this, mode, task);
}

common::Result<> ApiObjectCommand::actionObjectsFunc(const std::string& bucket, const std::string& prefix) {
  const std::string action = getActionStr();
  return recursiveAction(
      [&](concurrent::Pool& pool, progress::SingleBarChan& bar) -> Submitted {
        auto skip = [this](const std::string& b, const std::string& k, const std::string& v) {
          return isSkipWarpFunc && isSkipWarpFunc(b, k, v);
        };
        if (version) {
          return submitListVersionsTask(
              bucket, prefix, action, pool, bar,
              [this](const std::string& b, const std::string& k, const std::string& v) {
                return actionObjectFunc(b, k, v, 2);
              },
              [&](const vltclient::Version& v) { return skip(bucket, v.Key, v.VersionId); }, nullptr, false);
        }
        return submitListObjectsTask(
            bucket, prefix, action, pool, bar,
            [this](const std::string& b, const std::string& k) { return actionObjectFunc(b, k, "", 2); },
            [&](const vltclient::Content& c) { return skip(bucket, c.Key, ""); });
      },
      [&](const vltclient::Error& err) {
        logError(err, Level::ERROR, fmt::format("\nList objects in the bucket [{}] to {} failed", bucket, action));
      },
      [this] { return RecordStartWithHeaders(*this, "version id"); }, true);
}

}  // namespace orvex::storagetool::command
