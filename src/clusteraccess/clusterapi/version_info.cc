/*
 * Answers what a cluster version record supports and whether it can be used, reading the JSON
 * directly without a schema check. Member is the base of the readers: it gives nullptr for an
 * absent key or a non-object, and Text, Flag and Entries turn that into an empty text, false or an
 * empty list. Support picks the test by feature name and passes the network mode question on to
 * checkOSNetworkLimit. It may also insert "extendParam" into the record, and IsValidate tells an
 * empty "extendParam" from an absent one, so the order of the two calls on one record can matter.
 */
#include "clusteraccess/clusterapi/version_info.h"

#include <string>

namespace orvex::clusteraccess::clusterapi {
namespace {

const nlohmann::json* Member(const nlohmann::json& o, const char* key) {
  if (!o.is_object()) return nullptr;
  auto it = o.find(key);
  return it == o.end() ? nullptr : &*it;
}

std::string Text(const nlohmann::json& o, const char* key) {
  const nlohmann::json* m = Member(o, key);
  return m != nullptr && m->is_string() ? m->get<std::string>() : "";
}

bool Flag(const nlohmann::json& o, const char* key) {
  const nlohmann::json* m = Member(o, key);
  return m != nullptr && m->is_boolean() && m->get<bool>();
}

const nlohmann::json& Entries(const nlohmann::json& version) {
  // The fallback is static because the function returns a reference, which must not point to a
  // local that is gone.
  static const nlohmann::json kNone = nlohmann::json::array();
  const nlohmann::json* m = Member(version, "supportInfo");
  return m != nullptr && m->is_array() ? *m : kNone;
}

}  // namespace

bool checkOSNetworkLimit(const nlohmann::json& version, const nlohmann::json& params) {
  const nlohmann::json* qrn = Member(params, "isQRNNode");
  // "isQRNNode" must be given as a boolean: when it is absent or a text the answer is false,
  // whatever the other parameters say. A true skips them altogether.
  if (qrn == nullptr || !qrn->is_boolean()) return false;
  if (qrn->get<bool>()) return true;
  for (const char* key : {"osType", "osVer", "networkMode"}) {
    const nlohmann::json* m = Member(params, key);
    if (m == nullptr || !m->is_string() || m->get<std::string>().empty()) return false;
  }
  const std::string osType = Text(params, "osType"), osVer = Text(params, "osVer"), mode = Text(params, "networkMode");
  for (const nlohmann::json& entry : Entries(version)) {
    if (Text(entry, "osType") != osType || Text(entry, "osVersion") != osVer) continue;
    const nlohmann::json* labels = Member(entry, "labels");
    const std::string limit = labels != nullptr ? Text(*labels, "networkMode.limit") : "";
    // A matching entry without a limit, or with an empty one, admits every mode.
    if (limit.empty()) return true;
    // The limit is split at commas and the pieces are compared without trimming: "overlay, vpc"
    // admits "overlay" and " vpc" with its leading space, but not "vpc". Running out of commas
    // returns false at once, so later entries for the same system are not consulted.
    for (size_t start = 0;;) {
      const size_t comma = limit.find(',', start);
      if (limit.substr(start, comma == std::string::npos ? std::string::npos : comma - start) == mode) return true;
      if (comma == std::string::npos) return false;
      start = comma + 1;
    }
  }
  return false;
}

bool Support(nlohmann::json& version, std::string_view feature, const nlohmann::json& params) {
  if (!version.is_object()) return false;
  if (!version.contains("extendParam") || !version["extendParam"].is_object()) {
    version["extendParam"] = nlohmann::json::object();
  }
  const nlohmann::json& extend = version["extendParam"];
  // The parameter is compared as the exact text "true"; a JSON boolean or "TRUE" does not count.
  if (feature == "password") return Flag(version, "supportCloudInit") && Text(extend, "nodePassword") == "true";
  if (feature == "cloud-init") return Flag(version, "supportCloudInit");
  if (feature == "master-cloud-init") return Text(extend, "masterCloudInit") == "true";
  if (feature == "os-support-networkMode") return checkOSNetworkLimit(version, params);
  return false;
}

bool IsValidate(const nlohmann::json& version) {
  if (!version.is_object()) return false;
  const nlohmann::json* extend = Member(version, "extendParam");
  const nlohmann::json* arm = extend != nullptr ? Member(*extend, "arm64MasterID") : nullptr;
  // Only an absent or null "extendParam", or an "arm64MasterID" that is an empty text, counts as
  // having no arm64 master. An "extendParam" of {} lacks the member and so does not count.
  const bool noArm64Master =
      extend == nullptr || extend->is_null() || (arm != nullptr && arm->is_string() && arm->get<std::string>().empty());
  if (Text(version, "version").empty()) return false;
  const bool hasMaster = !Text(version, "masterId").empty();
  if (!hasMaster && noArm64Master) return false;
  for (const nlohmann::json& e : Entries(version)) {
    if (!Flag(e, "supportAutoCreate") || Text(e, "osVersion").empty()) continue;
    // A node image helps only together with a master image of the same architecture, and both must
    // be found in one entry that allows automatic creation.
    const bool x86 = hasMaster && (!Text(e, "nodeID").empty() || !Text(e, "turboNodeID").empty());
    const bool arm64 = !noArm64Master && !Text(e, "arm64NodeID").empty();
    if (x86 || arm64) return true;
  }
  return false;
}

}  // namespace orvex::clusteraccess::clusterapi
