/*
 * Keeps the feature configuration current: fetches a JSON file, merges it over the configuration
 * in use, publishes the result and writes it to a local copy in the home folder. A background
 * thread does this at its start and then every 900 seconds, and rebuilds the commands when a
 * change is reported. A failed fetch or merge leaves the published configuration as it is. The
 * thread's mutex guards its stop flag, not the configuration.
 */
#include "storagetool/framework/feature_download.h"

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <sys/stat.h>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "common/build_settings.h"
#include "common/text.h"
#include "storagetool/assist/paths.h"
#include "storagetool/framework/http_get.h"
#include "storagetool/framework/init_commands.h"
#include "storagetool/framework/tool_log.h"
#include "util/files.h"

namespace orvex::storagetool::framework {
namespace {

using nlohmann::json;

// The key of `object` that matches `name` in any letter case.
const json* FindKey(const json& object, std::string_view name) {
  // A value that is no object has no keys, so a feature entry that is, say, a number reads as off
  // and without a list.
  if (!object.is_object()) return nullptr;
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (common::ToLower(it.key()) == common::ToLower(name)) return &it.value();
  }
  return nullptr;
}

// No list is kept apart from an empty one: RenderFeatureFile writes the first as null and the
// second as []. An element that is no string throws, which MergeFeatureFile catches.
std::optional<std::vector<std::string>> StringList(const json* value) {
  if (!value || value->is_null()) return std::nullopt;
  return value->get<std::vector<std::string>>();
}

bool BoolField(const json& entry, std::string_view name) {
  const json* v = FindKey(entry, name);
  // A value of another type, such as "true" in quotes, makes get throw, so the whole merge fails
  // and the entry is not just read as off.
  return v && !v->is_null() && v->get<bool>();
}

json ListJson(const std::optional<std::vector<std::string>>& list) { return list ? json(*list) : json(nullptr); }

// The fetch itself; the service's address is a build setting, empty by
// default, and then every request fails at once.
common::Result<std::string> downloadFile(const std::string& address) {
  auto reply = HttpGet(address, 10, 8 << 20);
  if (!reply) return common::Fail(reply.error());
  // A 3xx status that gets here fails too, so its body is not taken for a feature file.
  if (reply->status >= 300) {
    return common::Fail(common::CliErrorType{fmt::format(
        "get feature config file failed with status code [{}], error response body: [{}]", reply->status, reply->body)});
  }
  return reply->body;
}

// mu guards `stopping`, and `stop` wakes the thread from its wait between two fetches.
struct Refresher {
  std::mutex mu;
  std::condition_variable stop;
  bool stopping = false;
  std::thread thread;
};
Refresher& TheRefresher() {
  static Refresher r;
  return r;
}

}  // namespace

common::Result<features::FeatureConfig> MergeFeatureFile(const features::FeatureConfig& base, const std::string& body) {
  // Works on a copy, so a failure halfway leaves the base untouched and lets no partial merge out.
  features::FeatureConfig out = base;
  try {
    const json doc = json::parse(body);
    // Thrown so that a body such as [] ends in the catch below, as broken JSON does.
    if (!doc.is_object()) throw json::type_error::create(302, "feature file is not an object", nullptr);
    if (const json* fs = FindKey(doc, "features"); fs && fs->is_object()) {
      for (auto it = fs->begin(); it != fs->end(); ++it) {
        // Built anew, not patched: an entry without "enabled" is off, and one without constraints
        // loses those of the base.
        out.Features[it.key()] =
            features::Feature{BoolField(it.value(), "enabled"), StringList(FindKey(it.value(), "paramConstraints"))};
      }
    }
    if (const json* gs = FindKey(doc, "globalFeatures"); gs && gs->is_object()) {
      for (auto it = gs->begin(); it != gs->end(); ++it) {
        out.GlobalFeatures[it.key()] =
            features::GlobalFeature{BoolField(it.value(), "enabled"), StringList(FindKey(it.value(), "supports"))};
      }
    }
  } catch (const json::exception& e) {
    return common::Fail(common::CliErrorType{e.what()});
  }
  return out;
}

std::string RenderFeatureFile(const features::FeatureConfig& config) {
  // The ordered type keeps "features" ahead of "globalFeatures" and "enabled" first in each entry.
  nlohmann::ordered_json doc;
  doc["features"] = nlohmann::ordered_json::object();
  for (const auto& [name, f] : config.Features) {
    doc["features"][name] = {{"enabled", f.Enabled}, {"paramConstraints", ListJson(f.ParamConstraints)}};
  }
  doc["globalFeatures"] = nlohmann::ordered_json::object();
  for (const auto& [name, g] : config.GlobalFeatures) {
    doc["globalFeatures"][name] = {{"enabled", g.Enabled}, {"supports", ListJson(g.Supports)}};
  }
  return doc.dump(2);
}

void initFeatureDirectory() {
  auto home = assist::Home();
  if (!home) {
    doLog(Level::INFO, fmt::format("failed to get feature directory file with error [{}].", home.error().Error()));
    return;
  }
  const std::string folder = *home + "/.vltutil_feature";
  const std::string file = folder + "/featureConfig.json";
  struct stat st {};
  // When the file is there its folder is too, so the folder is checked or made only when this stat
  // fails.
  if (::stat(file.c_str(), &st) != 0) {
    if (::stat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
      doLog(Level::INFO,
            fmt::format("Failed to get feature file, the feature folder [{}] is a file, not a folder", folder));
      return;
    }
    if (auto r = assist::MkdirAll(folder, 0750); !r) {
      doLog(Level::INFO, fmt::format("Failed to get feature file with error [{}]", r.error().Error()));
      return;
    }
  } else if (S_ISDIR(st.st_mode)) {
    doLog(Level::INFO, fmt::format("Failed to get feature file, the feature file [{}] is a folder, not a file", file));
    return;
  }
  // Writes the published configuration, so a new one must be published before this is called;
  // after a failed fetch it is the earlier one.
  if (auto r = util::WriteFileAtomic(file, RenderFeatureFile(*features::Current()), 0640); !r) {
    doLog(Level::INFO, fmt::format("failed to write to feature config file with error: [{}].", r.error().Error()));
  }
}

bool getFeatureConfig(bool firstFetch) {
  auto body = downloadFile(std::string(build::vltFeatureServiceUrl) + "featureConfig.json");
  if (!body) {
    doLog(Level::INFO, fmt::format("failed to get feature config file with error: [{}].", body.error().Error()));
    initFeatureDirectory();
    return false;
  }
  const auto earlier = features::Current();
  auto merged = MergeFeatureFile(*earlier, *body);
  if (!merged) {
    doLog(Level::INFO, fmt::format("failed to unmarshal with error: [{}].", merged.error().Error()));
    initFeatureDirectory();
    return false;
  }
  // Compared before Publish, since the move leaves `merged` with contents not to be relied on.
  const bool changed = firstFetch || features::CompareFeatureMaps(*earlier, *merged);
  features::Publish(std::move(*merged));
  initFeatureDirectory();
  return changed;
}

// The first fetch runs on the thread too, so the caller does not wait for it. The earlier thread
// must have been joined before another start: assigning to a joinable std::thread ends the
// program.
void StartFeatureRefresher() {
  Refresher& r = TheRefresher();
  r.thread = std::thread([&r] {
    if (getFeatureConfig(true)) initCommands();
    std::unique_lock lock(r.mu);
    // False means that the 900 seconds passed without a stop, and another round runs. The flag is
    // checked before waiting, so a stop set during a fetch ends the loop at once.
    while (!r.stop.wait_for(lock, std::chrono::seconds(900), [&] { return r.stopping; })) {
      // Released for the fetch, so that StopFeatureRefresher can set the flag meanwhile; wait_for
      // needs it held again.
      lock.unlock();
      if (getFeatureConfig(false)) initCommands();
      lock.lock();
    }
    doLog(Level::DEBUG, "Stop ticker.");
  });
}

void StopFeatureRefresher() {
  Refresher& r = TheRefresher();
  {
    // Setting the flag under the mutex keeps the notice from falling between the thread's check
    // and its wait.
    std::lock_guard lock(r.mu);
    r.stopping = true;
    r.stop.notify_all();
  }
  // Joined after the lock is released, as the thread needs the mutex to leave its wait. A fetch
  // under way is waited for.
  if (r.thread.joinable()) r.thread.join();
}

}  // namespace orvex::storagetool::framework
