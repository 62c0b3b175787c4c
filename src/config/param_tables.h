// The vocabulary of the client's own commands: reserved parameter forms,
// edition lists, mode lists, value lists, allowed parameters per operation.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/param_model.h"

namespace orvex::config {

// Short name of a reserved parameter -> its cli- form (23 rows).
const std::map<std::string, std::string, std::less<>>& reservedParamNames();
// The cli- form of `name` when it has one, else `name` itself.
std::string CliFormOf(std::string_view name);

// "project-id" / "domain-id" -> their patterns.
const std::map<std::string, std::string, std::less<>>& paramPatterns();
// Longest accepted value in bytes by short name.
const std::map<std::string, std::size_t, std::less<>>& paramMaxLengths();
// Allowed values per parameter name (cli- form, or "level").
const std::map<std::string, std::vector<std::string>, std::less<>>& paramValueLists();
// "info" 4, "warning" 3, "error" 2.
const std::map<std::string, int, std::less<>>& logLevels();

// The edition of the run: the build's Station; tests may override it.
std::string_view Station();
void SetStationForTest(std::string_view station);  // "" restores the build's

// Edition lists.
bool InDeaChoiceStations();       // "cn"
bool InShortModeListStations();   // "cn", "intl", partner
bool InSsoStations();             // "cn", "intl", partner
bool InAssumeRoleStations();      // "cn", "intl"
bool InPrivacyExemptStations();   // the partner edition
bool InStorageToolStations();     // "cn", "intl", partner: the object-storage tool ("vlt")
bool InClusterCommandStations();  // "cn", "intl": the cluster commands of "qke"

// Authentication modes shown to the user and accepted by cli-mode.
std::vector<std::string> GetShowModeList();
std::vector<std::string> GetCheckModeList();
std::vector<std::string> GetOutputFormatList();
std::vector<std::string> GetBoolValueList();
std::vector<std::string> GetLevelList();
std::vector<std::string> GetLangList();
// "[a|b|c]".
std::string BracketJoined(const std::vector<std::string>& values);

// Allowed parameters per system operation (short names where one exists).
std::vector<std::string> GetNonParams();
std::vector<std::string> GetConfigureSetParams();
std::vector<std::string> GetConfigureShowParams();
std::vector<std::string> GetConfigureListParams();
std::vector<std::string> GetConfigureDeleteParams();
std::vector<std::string> GetConfigureSsoParams();
std::vector<std::string> GetLogSetParams();
std::vector<std::string> GetTemplateListParams();
std::vector<std::string> GetTemplateDownloadParams();
std::vector<std::string> GetUpdateParams();
std::vector<std::string> GetMetaDownloadParams();

// The configure operations of the edition: init, set, list, show, delete,
// test, clear, then sso on the single-sign-on editions.
std::vector<std::string> ConfigureOperations();

// The typed form of a reserved parameter: the cli- form when typed, else the
// short one, else an empty name and a fresh empty parameter. When both are
// typed the short one becomes an API parameter ("api") with one warning.
std::pair<std::string, common::InputParamPtr> GetReservedParamValueAndWarning(common::InputParams& params,
                                                                              std::string_view shortName);
// The same, but a shadowed short form is also removed from `params`.
std::pair<std::string, common::InputParamPtr> GetReservedParamAndDeleteRedundant(common::InputParams& params,
                                                                                 std::string_view shortName);
// Lookup without side effects: the cli- form first, then the name itself;
// null when neither is typed. `typed` receives the name found.
common::InputParamPtr FindReservedParam(const common::InputParams& params, std::string_view name,
                                        std::string* typed = nullptr);
// The value of FindReservedParam, empty when not typed.
std::string ReservedParamValue(const common::InputParams& params, std::string_view name);

}  // namespace orvex::config
