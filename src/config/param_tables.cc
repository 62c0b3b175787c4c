/*
 * Holds the tables behind the client's own commands and the lookups that resolve a parameter typed
 * in its short or cli- form. The edition returned by Station drives the In...Stations predicates,
 * and these shape the mode lists, the parameters allowed for configure set and the configure
 * operations. Lists that depend on the edition are built on each call, so a changed override takes
 * effect at once, while fixed tables are built once. CliFormOf links the two spellings and is the
 * base of PickReserved, which warns and changes its input, and of FindReservedParam, which does
 * neither.
 */
#include "config/param_tables.h"

#include <algorithm>

#include "common/build_settings.h"
#include "common/console.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "util/dea.h"
#include "util/paths.h"

namespace orvex::config {
namespace {

// A function-local static, so it is constructed on first use and does not depend on the order in
// which globals are initialized. Empty means no override.
std::string& StationOverride() {
  static std::string s;
  return s;
}

// Compares whole names exactly, so an edition missing from a list simply does not have that
// feature.
bool StationIn(std::initializer_list<std::string_view> list) {
  const std::string_view st = Station();
  return std::find(list.begin(), list.end(), st) != list.end();
}

// The partner editions of the edition lists.
constexpr std::string_view kPartnerWithSso = "lumen";
constexpr std::string_view kPartnerPrivacyExempt = "quarry";
// Kept apart from the single-sign-on constant, though the value is the same, so either list can
// change without the other.
constexpr std::string_view kPartnerWithStorageTool = "lumen";

}  // namespace

// With an override set, the view points into the override string, so it must not be kept across a
// call to SetStationForTest.
std::string_view Station() {
  return StationOverride().empty() ? build::Station : std::string_view(StationOverride());
}
void SetStationForTest(std::string_view station) { StationOverride() = std::string(station); }

// The cli- form must be looked up and not made by adding a prefix: X-Auth-Token becomes
// cli-x-auth-token in lower case, while jsonInput keeps its capital. The transparent comparator
// lets a string_view be searched without making a string.
const std::map<std::string, std::string, std::less<>>& reservedParamNames() {
  static const std::map<std::string, std::string, std::less<>> m = {
      {"region", "cli-region"},         {"access-key", "cli-access-key"},
      {"secret-key", "cli-secret-key"}, {"username", "cli-username"},
      {"password", "cli-password"},     {"domain", "cli-domain"},
      {"domain-id", "cli-domain-id"},   {"project-id", "cli-project-id"},
      {"profile", "cli-profile"},       {"mode", "cli-mode"},
      {"jsonInput", "cli-jsonInput"},   {"security-token", "cli-security-token"},
      {"output-cols", "cli-output-cols"}, {"output-rows", "cli-output-rows"},
      {"output-num", "cli-output-num"}, {"X-Auth-Token", "cli-x-auth-token"},
      {"read-timeout", "cli-read-timeout"}, {"connect-timeout", "cli-connect-timeout"},
      {"retry-count", "cli-retry-count"}, {"json-filter", "cli-json-filter"},
      {"custom", "cli-custom"},         {"custom-key", "cli-custom-key"},
      {"lang", "cli-lang"},
  };
  return m;
}

// Names without a row come back unchanged, among them names already in cli- form and ones such as
// cli-agency-name that have no short form. Applying it twice therefore gives the same result as
// once.
std::string CliFormOf(std::string_view name) {
  auto it = reservedParamNames().find(name);
  return it == reservedParamNames().end() ? std::string(name) : it->second;
}

// Both patterns are anchored, so the whole value has to match: a project-id has exactly 32 letters
// or digits, a domain-id 16 to 32.
const std::map<std::string, std::string, std::less<>>& paramPatterns() {
  static const std::map<std::string, std::string, std::less<>> m = {
      {"project-id", "^[a-zA-Z0-9]{32}$"}, {"domain-id", "^[a-zA-Z0-9]{16,32}$"}};
  return m;
}

// Keyed by short name, so a cli- form finds no row here; CheckParamLen treats a name without a row
// as unlimited.
const std::map<std::string, std::size_t, std::less<>>& paramMaxLengths() {
  static const std::map<std::string, std::size_t, std::less<>> m = {
      {"access-key", 20}, {"secret-key", 40}, {"security-token", 12744}, {"X-Auth-Token", 32000}, {"profile", 64}};
  return m;
}

// Callers share one map that the next call fills again, so references or iterators to its entries
// must not be kept across calls.
const std::map<std::string, std::vector<std::string>, std::less<>>& paramValueLists() {
  // The mode list follows the edition, which tests may change: built per call.
  static std::map<std::string, std::vector<std::string>, std::less<>> m;
  m = {
      {"level", GetLevelList()},
      {"cli-mode", GetCheckModeList()},
      {"cli-lang", GetLangList()},
      {"cli-output", GetOutputFormatList()},
      {"cli-local-dea", util::GetDeaList()},
      {"cli-custom", GetBoolValueList()},
      {"cli-skip-secure-verify", GetBoolValueList()},
      {"cli-output-num", GetBoolValueList()},
      {"cli-offline", GetBoolValueList()},
      {"cli-agree-privacy-statement", GetBoolValueList()},
      {"cli-auth-encrypt", GetBoolValueList()},
      {"cli-warning", GetBoolValueList()},
  };
  return m;
}

// The keys are the same words as in GetLevelList; a level added to one needs its row in the other.
const std::map<std::string, int, std::less<>>& logLevels() {
  static const std::map<std::string, int, std::less<>> m = {{"info", 4}, {"warning", 3}, {"error", 2}};
  return m;
}

bool InDeaChoiceStations() { return StationIn({"cn"}); }
// Has the same members as InSsoStations today but answers another question: whether
// GetShowModeList leaves out token and agency.
bool InShortModeListStations() { return StationIn({"cn", "intl", kPartnerWithSso}); }
bool InSsoStations() { return StationIn({"cn", "intl", kPartnerWithSso}); }
bool InAssumeRoleStations() { return StationIn({"cn", "intl"}); }
bool InPrivacyExemptStations() { return StationIn({kPartnerPrivacyExempt}); }
bool InStorageToolStations() { return StationIn({"cn", "intl", kPartnerWithStorageTool}); }
bool InClusterCommandStations() { return StationIn({"cn", "intl"}); }

// The modes offered in messages, in display order. "cn" gives AKSK, qvmAgency, SSO, AssumeRole;
// the partner edition with SSO gives the same without AssumeRole; an edition in none of the lists
// gives AKSK, token, agency, qvmAgency.
std::vector<std::string> GetShowModeList() {
  std::vector<std::string> modes;
  if (InShortModeListStations()) {
    modes = {"AKSK", "qvmAgency"};
  } else {
    modes = {"AKSK", "token", "agency", "qvmAgency"};
  }
  if (InSsoStations()) modes.push_back("SSO");
  if (InAssumeRoleStations()) modes.push_back("AssumeRole");
  return modes;
}

// Wider than the shown list: token and agency are accepted on every edition, even where
// GetShowModeList does not offer them. paramValueLists uses this one for cli-mode.
std::vector<std::string> GetCheckModeList() {
  std::vector<std::string> modes = {"AKSK", "token", "agency", "qvmAgency"};
  if (InSsoStations()) modes.push_back("SSO");
  if (InAssumeRoleStations()) modes.push_back("AssumeRole");
  return modes;
}

std::vector<std::string> GetOutputFormatList() { return {"json", "table", "tsv"}; }
std::vector<std::string> GetBoolValueList() { return {"true", "false"}; }
std::vector<std::string> GetLevelList() { return {"info", "warning", "error"}; }
std::vector<std::string> GetLangList() { return {"cn", "en"}; }

// An empty list gives "[]", and a single value has no separator.
std::string BracketJoined(const std::vector<std::string>& values) {
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += "|";
    out += values[i];
  }
  return out + "]";
}

std::vector<std::string> GetNonParams() { return {}; }

// Starts from the parameters common to all editions and adds the edition's own at the end. On "cn"
// that means the privacy statement, cli-local-dea and the four SSO parameters; on the edition
// exempt from the privacy statement nothing is added.
std::vector<std::string> GetConfigureSetParams() {
  std::vector<std::string> p = {"profile", "mode", "region", "access-key", "secret-key", "X-Auth-Token",
                                "security-token", "lang", "project-id", "domain-id", "custom", "read-timeout",
                                "connect-timeout", "retry-count", "cli-skip-secure-verify",
                                "cli-agency-domain-name", "cli-agency-domain-id", "cli-agency-name",
                                "cli-source-profile", "cli-offline", "cli-warning", "cli-auth-encrypt"};
  if (!InPrivacyExemptStations()) p.push_back("cli-agree-privacy-statement");
  if (InDeaChoiceStations()) p.push_back("cli-local-dea");
  if (InSsoStations()) {
    for (const char* n : {"cli-sso-start-url", "cli-sso-region", "cli-sso-account-name",
                          "cli-sso-permission-set-name"}) {
      p.push_back(n);
    }
  }
  return p;
}

std::vector<std::string> GetConfigureShowParams() {
  return {"profile", "custom", "cli-output", "cli-query", "output-rows", "output-cols", "output-num", "json-filter"};
}
std::vector<std::string> GetConfigureListParams() {
  return {"custom", "cli-output", "cli-query", "output-rows", "output-cols", "output-num", "json-filter"};
}
std::vector<std::string> GetConfigureDeleteParams() { return {"profile", "custom", "custom-key"}; }
std::vector<std::string> GetConfigureSsoParams() {
  return {"cli-operate", "cli-skip-secure-verify", "profile", "read-timeout", "connect-timeout"};
}
std::vector<std::string> GetLogSetParams() { return {"level", "max-file-size", "max-file-num", "retention-period"}; }
std::vector<std::string> GetTemplateListParams() {
  return {"profile",     "cli-skip-secure-verify", "cli-output",  "cli-query",    "output-rows",
          "output-cols", "output-num",             "json-filter", "read-timeout", "connect-timeout"};
}
std::vector<std::string> GetTemplateDownloadParams() {
  return {"template-id", "download-path", "profile", "cli-skip-secure-verify", "read-timeout", "connect-timeout"};
}
std::vector<std::string> GetUpdateParams() {
  return {"cli-skip-secure-verify", "profile", "read-timeout", "connect-timeout"};
}
// Shares the update list, so a parameter added there is allowed for the metadata download as well.
std::vector<std::string> GetMetaDownloadParams() { return GetUpdateParams(); }

// sso is appended last, so the order of the other operations is the same on every edition.
std::vector<std::string> ConfigureOperations() {
  std::vector<std::string> ops = {"init", "set", "list", "show", "delete", "test", "clear"};
  if (InSsoStations()) ops.push_back("sso");
  return ops;
}

namespace {

// Shared body of the two lookups below. The cli- form wins when both are typed, and the short
// entry is then marked "api", so it no longer counts as the client's own parameter. With
// read-timeout and cli-read-timeout both typed, the result is cli-read-timeout and its value.
std::pair<std::string, common::InputParamPtr> PickReserved(common::InputParams& params, std::string_view shortName,
                                                           bool deleteRedundant) {
  const std::string cliName = CliFormOf(shortName);
  auto cliIt = params.find(cliName);
  // A name without a separate cli- form has the same key twice; using end() here keeps the
  // parameter from shadowing itself and being marked or erased.
  auto shortIt = cliName == shortName ? params.end() : params.find(std::string(shortName));
  if (cliIt != params.end() && shortIt != params.end() && shortIt->second) {
    // The mark doubles as a memory of the warning: a short entry already marked "api" is neither
    // reported again nor erased, whichever of the two lookups is called.
    if (shortIt->second->ParamPosition != "api") {
      shortIt->second->ParamPosition = "api";
      common::Warnln(common::GetMessageWithFourParam("INPUT_RESERVED_PARAM_PRIORITY_TIPS", cliName, shortName,
                                                     cliName, util::ProductName));
      // cliIt is still used after this, so InputParams has to be a container whose erase leaves
      // other iterators valid.
      if (deleteRedundant) params.erase(shortIt);
    }
  }
  if (cliIt != params.end()) return {cliName, cliIt->second};
  shortIt = params.find(std::string(shortName));
  if (shortIt != params.end()) return {std::string(shortName), shortIt->second};
  // The empty name tells the caller that nothing was typed, while the pointer can still be read
  // like that of a found parameter.
  return {"", common::MakeInputParam()};
}

}  // namespace

std::pair<std::string, common::InputParamPtr> GetReservedParamValueAndWarning(common::InputParams& params,
                                                                              std::string_view shortName) {
  return PickReserved(params, shortName, false);
}

std::pair<std::string, common::InputParamPtr> GetReservedParamAndDeleteRedundant(common::InputParams& params,
                                                                                 std::string_view shortName) {
  return PickReserved(params, shortName, true);
}

// An entry holding a null pointer counts as not typed, so a null cli- entry falls through to the
// short name. typed is left untouched when nothing is found, so callers should test the result
// before using it.
common::InputParamPtr FindReservedParam(const common::InputParams& params, std::string_view name,
                                        std::string* typed) {
  const std::string cliName = CliFormOf(name);
  if (auto it = params.find(cliName); it != params.end() && it->second) {
    if (typed) *typed = cliName;
    return it->second;
  }
  if (auto it = params.find(std::string(name)); it != params.end() && it->second) {
    if (typed) *typed = std::string(name);
    return it->second;
  }
  return nullptr;
}

// Gives the same empty string for a missing parameter and for one typed with an empty value; use
// FindReservedParam where that difference matters.
std::string ReservedParamValue(const common::InputParams& params, std::string_view name) {
  auto p = FindReservedParam(params, name);
  return p ? p->Value : std::string();
}

}  // namespace orvex::config
