#include "clusteraccess/token/exec_credential.h"

#include <time.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "util/json_helpers.h"

namespace orvex::clusteraccess::token {
namespace {

std::string ApiVersion() {
  std::string version = "client.authentication.k8s.io/v1beta1";
  const char* info = std::getenv("KUBERNETES_EXEC_INFO");
  if (info == nullptr || *info == '\0') return version;
  nlohmann::json doc = nlohmann::json::parse(info, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return version;
  auto it = doc.find("apiVersion");
  if (it == doc.end() || it->is_null()) return "";
  return it->is_string() ? it->get<std::string>() : version;
}

}  // namespace

common::Result<std::string> FormatJSON(const Token& t) {
  const time_t seconds = std::chrono::system_clock::to_time_t(t.ExpirationTimestamp);
  struct tm utc {};
  gmtime_r(&seconds, &utc);
  char when[32];
  strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
  nlohmann::ordered_json record = {
      {"kind", "ExecCredential"},
      {"apiVersion", ApiVersion()},
      {"spec", {{"interactive", false}}},
      {"status", {{"expirationTimestamp", when}, {"token", t.Token}}},
  };
  return util::EncodeJson(record, {.sortKeys = false});
}

}  // namespace orvex::clusteraccess::token
