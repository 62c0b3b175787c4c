#include "config/help_texts.h"

#include <algorithm>
#include <ctime>

#include <fmt/format.h>

#include "common/build_settings.h"
#include "common/console.h"
#include "common/editions.h"
#include "common/messages.h"
#include "config/param_tables.h"
#include "util/dea.h"
#include "util/paths.h"

namespace orvex::config {
namespace {

const std::vector<std::string>& IntTypeParams() {
  static const std::vector<std::string> v = {"cli-read-timeout", "cli-connect-timeout", "cli-retry-count",
                                             "max-file-size",    "max-file-num",        "retention-period"};
  return v;
}

const std::vector<std::string>& BoolTypeParams() {
  static const std::vector<std::string> v = {"cli-custom",  "cli-skip-secure-verify", "cli-offline",
                                             "cli-agree-privacy-statement", "cli-warning", "cli-auth-encrypt"};
  return v;
}

bool In(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

std::string LegalNotice() {
  const int first = common::EditionFirstYear(Station());
  if (first <= 0) return "";
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return fmt::format("Copyright (C) {}-{}", first, tm.tm_year + 1900);
}

std::string Usage(std::string_view tail) { return util::CliName + std::string(tail); }

std::string Msg(std::string_view key) { return common::GetMessage(key); }

}  // namespace

std::string ParamTypeName(const std::string& name) {
  if (In(IntTypeParams(), name)) return "int";
  if (In(BoolTypeParams(), name)) return "bool";
  return "string";
}

void ShowCliInfo(std::ostream& w) {
  common::WriteText(&w, "\n" + fmt::format("{} Version {} {}", util::ProductName, build::CliVersion, LegalNotice()) +
                            "\n\n");
}

void FormatPrintWithOutParamHelp(std::ostream& w, const std::string& description, const std::string& usage) {
  ShowCliInfo(w);
  common::WriteText(&w, "Description:\n  " + description + "\n\nUsage:\n  " + usage + "\n");
}

void FormatPrintHasParamHelp(std::ostream& w, const std::string& description, const std::string& usage) {
  FormatPrintWithOutParamHelp(w, description, usage);
  common::WriteText(&w, "\nParams:\n");
}

void FormatPrintOperationHelp(std::ostream& w, const std::string& description, const std::string& usage,
                              const std::vector<std::string>& operations) {
  FormatPrintWithOutParamHelp(w, description, usage);
  if (operations.empty()) return;
  common::WriteText(&w, "\nAvailable Operations:\n");
  w.flush();
  for (const auto& op : operations) common::Noteln("  " + op);
}

std::map<std::string, std::string> getConfigParamDescTip() {
  const std::string bools = BracketJoined(GetBoolValueList());
  auto one = [](std::string_view key, std::string_view a) { return common::GetMessageWithOneParam(key, a); };
  return {
      {"cli-profile", Msg("PROFILE_WITH_DEFAULT_USAGE_TIPS")},
      {"cli-mode", one("MODE_USAGE_TIPS", BracketJoined(GetShowModeList()))},
      {"cli-region", Msg("REGION_USAGE_TIPS")},
      {"cli-project-id", Msg("PROJECTID_USAGE_TIPS")},
      {"cli-x-project-id", Msg("PROJECTID_HEADER_USAGE_TIPS")},
      {"cli-access-key", one("ACCESSKEY_USAGE_TIPS", util::CliName)},
      {"cli-secret-key", one("SECRETKEY_USAGE_TIPS", util::CliName)},
      {"cli-domain-id", Msg("DOMAINID_USAGE_TIPS")},
      {"cli-lang", one("LANG_USAGE_TIPS", BracketJoined(GetLangList()))},
      {"cli-security-token", Msg("SECURITY_TOKEN_USAGE_TIPS")},
      {"cli-x-auth-token", Msg("X_AUTH_TOKEN_USAGE_TIPS")},
      {"cli-read-timeout", common::GetMessageWithTwoParam("READ_TIMEOUT_USAGE_TIPS", "1", "10")},
      {"cli-connect-timeout", common::GetMessageWithTwoParam("CONNECT_TIMEOUT_USAGE_TIPS", "1", "5")},
      {"cli-retry-count", common::GetMessageWithThreeParam("RETRY_COUNT_USAGE_TIPS", "0", "5", "0")},
      {"cli-local-dea", one("LOCAL_DEA_USAGE_TIPS", BracketJoined(util::GetDeaList()))},
      {"cli-sso-start-url", Msg("SSO_START_URL_TIPS")},
      {"cli-sso-region", Msg("SSO_REGION_TIPS")},
      {"cli-sso-account-name", Msg("SSO_ACCOUNT_NAME_TIPS")},
      {"cli-sso-permission-set-name", Msg("SSO_PERMISSION_SET_NAME_TIPS")},
      {"cli-auth-encrypt", common::GetMessageWithTwoParam("AUTH_ENCRYPT_USAGE_TIPS", bools, "true")},
      {"cli-agency-domain-id", Msg("AGENCY_DOMAIN_ID_USAGE_TIPS")},
      {"cli-agency-domain-name", Msg("AGENCY_DOMAIN_NAME_USAGE_TIPS")},
      {"cli-agency-name", Msg("AGENCY_NAME_USAGE_TIPS")},
      {"cli-source-profile", Msg("SOURCE_PROFILE_USAGE_TIPS")},
      {"cli-custom", one("CUSTOM_PARAM_FLAG_USAGE_TIPS", bools)},
      {"cli-custom-key", Msg("CUSTOM_PARAM_KEY_USAGE_TIPS")},
      {"cli-skip-secure-verify", one("SKIP_SECURE_VERIFY_USAGE_TIPS", bools)},
      {"cli-agree-privacy-statement", one("AGREE_PRIVACY_STATEMENT_USAGE_TIPS", bools)},
      {"cli-offline", one("OFFLINE_USAGE_TIPS", bools)},
      {"cli-warning", one("WARNING_USAGE_TIPS", bools)},
      {"cli-operate", common::GetMessageWithTwoParam("OPERATE_USAGE_TIPS", "[login|logout]", "login")},
  };
}

std::map<std::string, std::string> GetSysParamDescTip() {
  std::map<std::string, std::string> m = {
      {"debug", Msg("DEBUG_USAGE_TIPS")},
      {"help", Msg("HELP_USAGE_TIPS")},
      {"interactive", Msg("INTERACTIVE_USAGE_TIPS")},
      {"cli-endpoint", Msg("ENDPOINT_USAGE_TIPS")},
      {"cli-auth-type", Msg("AUTH_TYPE_USAGE_TIPS")},
      {"cli-jsonInput", Msg("JSONINPUT_USAGE_TIPS")},
      {"cli-output-cols", Msg("OUTPUT_COLS_USAGE_TIPS")},
      {"cli-output-rows", Msg("OUTPUT_ROWS_USAGE_TIPS")},
      {"cli-output-num", Msg("OUTPUT_NUM_USAGE_TIPS")},
      {"cli-username", Msg("USERNAME_USAGE_TIPS")},
      {"cli-password", Msg("PASSWORD_USAGE_TIPS")},
      {"cli-domain", Msg("DOMAIN_USAGE_TIPS")},
      {"dryrun", Msg("DRYRUN_USAGE_TIPS")},
      {"level", common::GetMessageWithOneParam("LOG_LEVEL_USAGE_TIPS", BracketJoined(GetLevelList()))},
      {"max-file-size", common::GetMessageWithThreeParam("LOG_MAX_FILE_SIZE_USAGE_TIPS", "1", "100", "20")},
      {"max-file-num", common::GetMessageWithOneParam("LOG_MAX_FILE_NUM_USAGE_TIPS", "3")},
      {"retention-period", Msg("LOG_RETENTION_PERIOD_USAGE_TIPS")},
      {"cli-json-filter", Msg("JSON_FILTER_USAGE_TIPS")},
      {"template-id", Msg("TEMPLATE_ID_USAGE_TIPS")},
      {"download-path", Msg("TEMPLATE_DOWNLOAD_PATH_USAGE_TIPS")},
      {"cli-output", common::GetMessageWithOneParam("OUTPUT_FORMAT_USAGE_TIPS", BracketJoined(GetOutputFormatList()))},
      {"cli-query", Msg("QUERY_USAGE_TIPS")},
      {"cli-waiter", Msg("PARAM_WAITER_TIPS")},
      {"skeleton", Msg("JSON_SKELETON_USAGE_TIPS")},
  };
  for (auto& [k, v] : getConfigParamDescTip()) m.emplace(k, std::move(v));
  return m;
}

void PrintOptionalParamTipWhenHelp(std::ostream& w, const std::string& name,
                                   const std::map<std::string, std::string>& desc) {
  auto it = desc.find(name);
  const std::string text = it == desc.end() ? "" : it->second;
  common::WriteText(&w, fmt::format("  --{}\n    optional    {:<10}{}\n", name, ParamTypeName(name), text));
}

void configureHelpParamPrint(const std::vector<std::string>& names, std::ostream& w) {
  static const std::vector<std::string> hidden = {"output-rows",     "output-cols",     "json-filter",
                                                  "cli-output-rows", "cli-output-cols", "cli-json-filter"};
  static const std::vector<std::string> shortHidden = {"X-Auth-Token", "cli-x-auth-token", "username", "password",
                                                       "domain",       "cli-username",     "cli-password", "cli-domain"};
  static const std::vector<std::string> agencyHidden = {"cli-agency-domain-id", "cli-agency-domain-name",
                                                        "cli-agency-name", "cli-source-profile"};
  const auto desc = GetSysParamDescTip();
  for (const auto& name : names) {
    if (In(hidden, name)) continue;
    if (InShortModeListStations()) {
      if (In(shortHidden, name)) continue;
      if (!InAssumeRoleStations() && In(agencyHidden, name)) continue;
    }
    PrintOptionalParamTipWhenHelp(w, CliFormOf(name), desc);
  }
}

void ConfigureHelp(std::ostream& w) {
  FormatPrintOperationHelp(w, Msg("CONFIG_HELP_TIPS"), Usage(" configure <operation> --param1=value1 ..."),
                           ConfigureOperations());
}

void configureInitHelp(std::ostream& w) {
  FormatPrintWithOutParamHelp(w, Msg("CONFIG_INIT_USAGE_TIPS"), Usage(" configure init"));
}

void configureSetHelp(std::ostream& w) {
  FormatPrintHasParamHelp(w, Msg("CONFIG_SET_USAGE_TIPS"),
                          Usage(" configure set --cli-profile=profileName --param1=value1 ..."));
  configureHelpParamPrint(GetConfigureSetParams(), w);
}

void configureShowHelp(std::ostream& w) {
  FormatPrintHasParamHelp(
      w, Msg("CONFIG_SHOW_USAGE_TIPS"),
      Usage(" configure show [--cli-profile=profileName --cli-output=table "
            "--cli-query=[name,mode,accessKeyId,secretAccessKey]]"));
  configureHelpParamPrint({"profile", "custom", "cli-output", "cli-query", "output-rows", "output-cols", "output-num",
                           "json-filter"},
                          w);
}

void configureListHelp(std::ostream& w) {
  FormatPrintHasParamHelp(w, Msg("CONFIG_LIST_USAGE_TIPS"),
                          Usage(" configure list [--cli-output=table --cli-query=profiles]"));
  configureHelpParamPrint({"custom", "cli-output", "cli-query", "output-rows", "output-cols", "output-num",
                           "json-filter"},
                          w);
}

void configureDeleteHelp(std::ostream& w) {
  FormatPrintHasParamHelp(w, Msg("CONFIG_DELETE_USAGE_TIPS"), Usage(" configure delete --cli-profile=profileName"));
  const auto desc = GetSysParamDescTip();
  common::WriteText(&w, fmt::format("  --{}\n    required    string    {}\n", "cli-profile", Msg("PROFILE_USAGE_TIPS")));
  PrintOptionalParamTipWhenHelp(w, "cli-custom", desc);
  PrintOptionalParamTipWhenHelp(w, "cli-custom-key", desc);
}

void configureTestHelp(std::ostream& w) {
  FormatPrintWithOutParamHelp(w, Msg("CONFIG_TEST_USAGE_TIPS"), Usage(" configure test"));
}

void configureClearHelp(std::ostream& w) {
  FormatPrintWithOutParamHelp(w, Msg("CONFIG_CLEAR_USAGE_TIPS"), Usage(" configure clear"));
}

void configureSsoHelp(std::ostream& w) {
  FormatPrintHasParamHelp(w, Msg("CONFIG_SSO_USAGE_TIPS"), Usage(" configure sso"));
  configureHelpParamPrint(GetConfigureSsoParams(), w);
}

ConfigureHelpFn configureHelps(const std::string& operation) {
  static const std::map<std::string, ConfigureHelpFn> table = {
      {"init", &configureInitHelp},     {"set", &configureSetHelp},   {"show", &configureShowHelp},
      {"list", &configureListHelp},     {"delete", &configureDeleteHelp}, {"test", &configureTestHelp},
      {"clear", &configureClearHelp},   {"sso", &configureSsoHelp}};
  auto it = table.find(operation);
  return it == table.end() ? nullptr : it->second;
}

}  // namespace orvex::config
