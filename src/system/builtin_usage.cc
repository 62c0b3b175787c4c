#include "system/builtin_usage.h"

#include <map>

#include <fmt/format.h>

#include "common/console.h"
#include "common/messages.h"
#include "config/help_texts.h"
#include "config/param_tables.h"
#include "model/builtin_commands.h"
#include "util/paths.h"

namespace orvex::system {
namespace {

std::string Usage(std::string_view tail) { return util::CliName + std::string(tail); }
std::string Msg(std::string_view key) { return common::GetMessage(key); }

// The hidden options of help pages: the table options.
bool IsHiddenOption(const std::string& name) {
  static const char* hidden[] = {"output-rows", "output-cols", "json-filter",
                                 "cli-output-rows", "cli-output-cols", "cli-json-filter"};
  for (const char* h : hidden) {
    if (name == h) return true;
  }
  return false;
}

void PrintEntry(std::ostream& w, const std::string& name, bool required, const std::map<std::string, std::string>& desc) {
  auto it = desc.find(name);
  common::WriteText(&w, fmt::format("  --{}\n    {}    {:<10}{}\n", name, required ? "required" : "optional",
                                    config::ParamTypeName(name), it == desc.end() ? "" : it->second));
}

// The four entries of the update and meta-download pages.
void PrintDownloadEntries(std::ostream& w) {
  const auto desc = config::GetSysParamDescTip();
  for (const char* name : {"cli-skip-secure-verify", "profile", "read-timeout", "connect-timeout"}) {
    config::PrintOptionalParamTipWhenHelp(w, config::CliFormOf(name), desc);
  }
}

HelpPrinter Find(const std::map<std::string, HelpPrinter>& table, const std::string& op) {
  auto it = table.find(op);
  return it == table.end() ? nullptr : it->second;
}

}  // namespace

std::vector<std::string> operationsOf(std::string_view command) {
  const model::BuiltinCommand* builtin = model::FindBuiltinCommand(command);
  return builtin ? model::HelpOperationNames(*builtin) : std::vector<std::string>{};
}

void versionOperationHelp(std::ostream& w) {
  config::FormatPrintWithOutParamHelp(w, Msg("VERSION_USAGE_TIPS"), Usage(" version"));
}

void updateOperationHelp(std::ostream& w) {
  config::FormatPrintHasParamHelp(w, common::GetMessageWithOneParam("UPDATE_USAGE_TIPS", util::ProductName),
                                  Usage(" update [--cli-profile=profileName --cli-skip-secure-verify=false]"));
  PrintDownloadEntries(w);
}

void metaCmdHelp(std::ostream& w) {
  config::FormatPrintOperationHelp(w, Msg("META_USAGE_TIPS"), Usage(" meta <operation>"), operationsOf("meta"));
}

void metaClearHelp(std::ostream& w) {
  config::FormatPrintWithOutParamHelp(w, Msg("META_CLEAR_USAGE_TIPS"), Usage(" meta clear"));
}

void metaDownloadHelp(std::ostream& w) {
  config::FormatPrintHasParamHelp(w, Msg("META_DOWNLOAD_USAGE_TIPS"),
                                  Usage(" meta download [--cli-profile=profileName --cli-skip-secure-verify=false]"));
  PrintDownloadEntries(w);
}

void autoCompleteHelp(std::ostream& w) {
  config::FormatPrintOperationHelp(w, Msg("AUTO_COMPLETE_HELP_TIPS"), Usage(" auto-complete <operation>"),
                                   operationsOf("auto-complete"));
}

void autoCompleteOnHelp(std::ostream& w) {
  config::FormatPrintWithOutParamHelp(w, Msg("AUTO_COMPLETE_ON_USAGE_TIPS"), Usage(" auto-complete on"));
}

void autoCompleteOffHelp(std::ostream& w) {
  config::FormatPrintWithOutParamHelp(w, Msg("AUTO_COMPLETE_Off_USAGE_TIPS"), Usage(" auto-complete off"));
}

void templateHelp(std::ostream& w) {
  config::FormatPrintOperationHelp(w, Msg("TEMPLATE_HELP_TIPS"), Usage(" template <operation> --param1=value1 ..."),
                                   operationsOf("template"));
}

void templateListHelp(std::ostream& w) {
  config::FormatPrintHasParamHelp(w, Msg("TEMPLATE_LIST_USAGE_TIPS"),
                                  Usage(" template list [--cli-output=table --cli-query=templates]"));
  printTemplateParamHelp(w, config::GetTemplateListParams());
}

void templateDownloadHelp(std::ostream& w) {
  config::FormatPrintHasParamHelp(w, Msg("TEMPLATE_DOWNLOAD_USAGE_TIPS"),
                                  Usage(" template download --template-id=templateId [--download-path=downloadPath]"));
  printTemplateParamHelp(w, config::GetTemplateDownloadParams());
}

void LogOperationHelp(std::ostream& w) {
  config::FormatPrintOperationHelp(w, Msg("LOG_HELP_TIPS"), Usage(" log <operation>"), operationsOf("log"));
}

void logSetHelp(std::ostream& w) {
  config::FormatPrintHasParamHelp(w, Msg("LOG_SET_USAGE_TIPS"), Usage(" log set --level=info --param1=value1 ..."));
  const auto desc = config::GetSysParamDescTip();
  for (const char* name : {"level", "max-file-size", "max-file-num", "retention-period"}) {
    PrintEntry(w, name, false, desc);
  }
}

void logShowHelp(std::ostream& w) {
  config::FormatPrintWithOutParamHelp(w, Msg("LOG_SHOW_USAGE_TIPS"), Usage(" log show"));
}

void printTemplateParamHelp(std::ostream& w, const std::vector<std::string>& names) {
  const auto desc = config::GetSysParamDescTip();
  for (const auto& listed : names) {
    if (IsHiddenOption(listed)) continue;
    const std::string name = config::CliFormOf(listed);
    PrintEntry(w, name, name == "template-id", desc);
  }
}

HelpPrinter autoCompleteOperationHelp(const std::string& op) {
  static const std::map<std::string, HelpPrinter> t = {{"on", &autoCompleteOnHelp}, {"off", &autoCompleteOffHelp}};
  return Find(t, op);
}
HelpPrinter metaOperationHelp(const std::string& op) {
  static const std::map<std::string, HelpPrinter> t = {{"clear", &metaClearHelp}, {"download", &metaDownloadHelp}};
  return Find(t, op);
}
HelpPrinter templateOperationHelp(const std::string& op) {
  static const std::map<std::string, HelpPrinter> t = {{"list", &templateListHelp},
                                                      {"download", &templateDownloadHelp}};
  return Find(t, op);
}
HelpPrinter logOperationHelp(const std::string& op) {
  static const std::map<std::string, HelpPrinter> t = {{"set", &logSetHelp}, {"show", &logShowHelp}};
  return Find(t, op);
}

}  // namespace orvex::system
