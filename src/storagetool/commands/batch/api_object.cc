/*
 * Runs a get, put or delete call on one object, or on each object or version a listing yields.
 * RunApiObject gives chooseAction a check, a single action and a batch action, all over one
 * ApiRun. The batch action submits a listing whose tasks come back to actionObjectFunc, the same
 * function the single action uses. The command's own calls are reached only through
 * ApiObjectCalls, which must stay alive for the whole run.
 */
#include "storagetool/commands/batch/api_object.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/text.h"
#include "storagetool/framework/object_task.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/service_errors.h"

namespace orvex::storagetool::commands::batch {
namespace {

using framework::doLog;
using framework::Level;

// One run: the batch, its calls and the action's words.
struct ApiRun {
  // The run owns none of these; RunApiObject's caller keeps the batch, the word and the calls
  // alive.
  const framework::ObjectBatch& batch;
  std::string_view word;
  const ApiObjectCalls& calls;

  std::string actionText() const { return ApiActionText(word, calls.method); }

  // An empty vid means no version was named: the call receives it as it is and the texts leave the
  // version out.
  framework::ObjectResult actionObjectFunc(const std::string& bucket, const std::string& key, const std::string& vid, int mode) {
    const std::string action = actionText();
    const std::string withVersion = vid.empty() ? "" : fmt::format(" with version id [{}]", vid);
    framework::ObjectTask task{bucket, key, vid};
    task.call = [&]() -> vltclient::Result<vltclient::BaseModel> {
      // Any word other than get and put selects remove, so the method must be known to be one of
      // the three before this point.
      const ApiObjectCalls::Call& call =
          calls.method == "get" ? calls.get : calls.method == "put" ? calls.set : calls.remove;
      return call(bucket, key, vid);
    };
    task.printOk = [&](int64_t cost, const vltclient::BaseModel& reply) {
      const std::string line = fmt::format("{} object [{}]{} in the bucket [{}] successfully, cost [{}] ms, request id "
                                           "[{}]",
                                           action, key, withVersion, bucket, cost, reply.RequestId);
      batch.ctx.console.line(assist::TerminalText(line) + (vid.empty() ? " " : ""));
      doLog(Level::DEBUG, line);
    };
    task.failedText = [&](int64_t cost) {
      return fmt::format("{} object [{}]{} in the bucket [{}] failed, cost [{}] ms", action, key, withVersion, bucket,
                         cost);
    };
    return framework::RunObjectTask(batch.reports, mode, task);
  }

  common::Result<> actionObjectsFunc(const std::string& bucket, const std::string& prefix) {
    const std::string action = actionText();
    return framework::recursiveAction(
        batch,
        [&](concurrent::Pool& pool, progress::SingleBarChan& bar) -> framework::Submitted {
          // An empty skip function means nothing is left out; calling it unchecked would throw.
          auto skip = [this](const std::string& b, const std::string& k, const std::string& v) {
            return calls.skip && calls.skip(b, k, v);
          };
          // With versions, each listed version is its own task and carries its id. Otherwise each
          // key is handled once, with an empty version id for both the skip test and the call.
          if (batch.args.versions) {
            return framework::submitListVersionsTask(
                batch, bucket, prefix, action, pool, bar,
                [this](const std::string& b, const std::string& k, const std::string& v) {
                  return actionObjectFunc(b, k, v, 2);
                },
                [&](const vltclient::Version& v) { return skip(bucket, v.Key, v.VersionId); }, nullptr, false);
          }
          return framework::submitListObjectsTask(
              batch, bucket, prefix, action, pool, bar,
              [this](const std::string& b, const std::string& k) { return actionObjectFunc(b, k, "", 2); },
              [&](const vltclient::Content& c) { return skip(bucket, c.Key, ""); });
        },
        fmt::format("\nList objects in the bucket [{}] to {} failed", bucket, action),
        [this] { return framework::RecordStartWithHeaders(batch.reports, "version id"); }, true);
  }
};

}  // namespace

std::string ApiActionText(std::string_view word, std::string_view method) {
  std::string name(word);
  // Erases the seven characters of "object-" wherever they occur. The search restarts from the
  // front each time, so an occurrence formed by an erasure goes too: "obobject-ject-acl" becomes
  // "object-acl", then "acl".
  for (auto at = name.find("object-"); at != std::string::npos; at = name.find("object-")) name.erase(at, 7);
  return fmt::format("{} {}", method, name);
}

common::Result<> RunApiObject(const framework::ObjectBatch& batch, const framework::BucketAndKey& url,
                              std::string_view word, const ApiObjectCalls& calls) {
  ApiRun run{batch, word, calls};
  framework::Actions a;
  a.checkParam = [&calls](const std::string& key) -> common::Result<> {
    // A command without a check accepts every key.
    if (!calls.check) return {};
    return calls.check(key);
  };
  a.single = [&run](const std::string& bucket, const std::string& key, int mode) {
    // The typed version id counts only here; the batch takes ids from the listing.
    return framework::SingleResult(run.actionObjectFunc(bucket, key, run.batch.args.versionId, mode));
  };
  a.batch = [&run](const std::string& bucket, const std::string& prefix) {
    return run.actionObjectsFunc(bucket, prefix);
  };
  return framework::chooseAction(batch, url, a);
}

}  // namespace orvex::storagetool::commands::batch
