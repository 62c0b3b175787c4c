// Help pages of the client's own commands: the shared page layout, parameter
// blocks, the parameter descriptions and the pages of `configure`.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace orvex::config {

// Line end, "<product> Version <version> <notice>", two line ends.
void ShowCliInfo(std::ostream& w);
void FormatPrintWithOutParamHelp(std::ostream& w, const std::string& description, const std::string& usage);
void FormatPrintHasParamHelp(std::ostream& w, const std::string& description, const std::string& usage);
// Operation names go to standard output in the note style.
void FormatPrintOperationHelp(std::ostream& w, const std::string& description, const std::string& usage,
                              const std::vector<std::string>& operations);

// Parameter name -> description in the current message language.
std::map<std::string, std::string> getConfigParamDescTip();
std::map<std::string, std::string> GetSysParamDescTip();

// One "  --name\n    optional    <type>    <description>\n" block.
void PrintOptionalParamTipWhenHelp(std::ostream& w, const std::string& name,
                                   const std::map<std::string, std::string>& desc);
// Blocks for the shown ones of `names` (edition hiding rules applied).
void configureHelpParamPrint(const std::vector<std::string>& names, std::ostream& w);
// "int", "bool" or "string" for a parameter name.
std::string ParamTypeName(const std::string& name);

void ConfigureHelp(std::ostream& w);
void configureInitHelp(std::ostream& w);
void configureSetHelp(std::ostream& w);
void configureShowHelp(std::ostream& w);
void configureListHelp(std::ostream& w);
void configureDeleteHelp(std::ostream& w);
void configureTestHelp(std::ostream& w);
void configureClearHelp(std::ostream& w);
void configureSsoHelp(std::ostream& w);

// The help printer of a configure operation word; null when none.
using ConfigureHelpFn = void (*)(std::ostream&);
ConfigureHelpFn configureHelps(const std::string& operation);

}  // namespace orvex::config
