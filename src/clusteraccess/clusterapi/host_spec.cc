/*
 * Fills defaults into host specs and remove-nodes tasks, and tells which address settings a
 * network interface record has. The work happens in place on decoded JSON: a container of the
 * wrong kind is replaced by an empty object or array before it is written to, because operator[]
 * with a key throws on a text or a number. The TextOf, BoolOf and IntOf readers turn an absent or
 * wrongly typed member into an empty text, false or 0. SetLogin is the one function here that
 * reports failure.
 */
#include "clusteraccess/clusterapi/host_spec.h"

#include <cmath>

#include "clusteraccess/clusterapi/schema.h"

namespace orvex::clusteraccess::clusterapi {
namespace {

std::string TextOf(const nlohmann::json& o, const char* key) {
  if (!o.is_object()) return "";
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : "";
}

bool BoolOf(const nlohmann::json& o, const char* key) {
  if (!o.is_object()) return false;
  auto it = o.find(key);
  return it != o.end() && it->is_boolean() && it->get<bool>();
}

int64_t IntOf(const nlohmann::json& o, const char* key) {
  if (!o.is_object()) return 0;
  auto it = o.find(key);
  return it != o.end() && it->is_number() ? it->get<int64_t>() : 0;
}

constexpr Field kUserPasswordFields[] = {{"username", Kind::Text}, {"password", Kind::Text}};
constexpr Schema kUserPassword{kUserPasswordFields};
constexpr Field kLoginFields[] = {{"sshKey", Kind::Text}, {"userPassword", Kind::Object, &kUserPassword}};
constexpr Schema kLogin{kLoginFields};

}  // namespace

void HostSpec::Initialize() {
  if (!doc.is_object()) doc = nlohmann::json::object();
  auto pub = doc.find("publicipspec");
  if (pub != doc.end() && pub->is_object() && BoolOf(doc, "enableEip")) {
    // operator[] inserts a null when the key is absent, which the next line turns into an array.
    // The reference survives the later insertion of "eip", since json objects are std::map by
    // default.
    nlohmann::json& ids = (*pub)["ids"];
    if (!ids.is_array()) ids = nlohmann::json::array();
    if (const std::string id = TextOf(*pub, "id"); !id.empty()) ids.push_back(id);
    nlohmann::json& eip = (*pub)["eip"];
    if (!eip.is_object()) eip = nlohmann::json::object();
    // A host "num" of 3 with no ids and an EIP "num" of 0 gives an EIP "num" of 3; a single id
    // keeps the 0.
    if (ids.empty() && IntOf(eip, "num") == 0) eip["num"] = IntOf(doc, "num");
    IsDynamic = ids.empty();
  }
  if (TextOf(doc, "os").empty()) doc["os"] = std::string(kDefaultHostOS);
  nlohmann::json& extend = doc["extendParam"];
  if (!extend.is_object()) extend = nlohmann::json::object();
  auto mode = extend.find("chargingMode");
  int64_t billing = 0;
  // Truncation goes toward zero: 1.9 gives 1 and -1.9 gives -1.
  if (mode != extend.end() && mode->is_number()) billing = static_cast<int64_t>(std::trunc(mode->get<double>()));
  extend["chargingMode"] = billing;
}

bool IsIPBlock(const nlohmann::json& nic) { return !TextOf(nic, "ipBlock").empty(); }

bool IsFixedIps(const nlohmann::json& nic) {
  if (!nic.is_object()) return false;
  auto it = nic.find("fixedIps");
  return it != nic.end() && it->is_array() && !it->empty();
}

bool IsEmpty(const nlohmann::json& nic) { return !IsIPBlock(nic) && !IsFixedIps(nic); }

void SetDefaultValue(nlohmann::json& task) {
  if (!task.is_object()) task = nlohmann::json::object();
  if (TextOf(task, "apiVersion").empty()) task["apiVersion"] = "v3";
  if (TextOf(task, "kind").empty()) task["kind"] = "RemoveNodesTask";
}

common::Result<void> SetLogin(nlohmann::json& task, std::string_view login) {
  auto doc = ParseJson(login);
  if (doc) {
    // A wrong kind is folded into doc as an error, so it leaves with the same prefix as a syntax
    // error.
    if (auto r = Check(*doc, kLogin); !r) doc = common::Fail(r.error());
  }
  if (!doc) return common::Fail(common::CliErrorType{"parse login param for remove node failed: " + doc.error().Error()});
  // The task is changed only from here on, so a rejected login leaves it as it was.
  if (!task.is_object()) task = nlohmann::json::object();
  nlohmann::json& spec = task["spec"];
  if (!spec.is_object()) spec = nlohmann::json::object();
  nlohmann::json& target = spec["login"];
  if (!target.is_object()) target = nlohmann::json::object();
  if (doc->is_object()) {
    // The merge is shallow: a new "userPassword" replaces the old one whole, while an "sshKey"
    // already there stays when the login names none.
    for (const auto& [k, v] : doc->items()) target[k] = v;
  }
  return {};
}

}  // namespace orvex::clusteraccess::clusterapi
