// Usage texts of the built-in commands other than `configure` (whose pages
// live with the configuration). Each printer writes its page to `w`; the
// operation names of an operations page go to standard output in the title style.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::system {

// The operation words of a built-in command in the order of its help page
// (from the command table); empty for an unknown command.
std::vector<std::string> operationsOf(std::string_view command);

void versionOperationHelp(std::ostream& w);
void updateOperationHelp(std::ostream& w);
void metaCmdHelp(std::ostream& w);
void metaClearHelp(std::ostream& w);
void metaDownloadHelp(std::ostream& w);
void autoCompleteHelp(std::ostream& w);
void autoCompleteOnHelp(std::ostream& w);
void autoCompleteOffHelp(std::ostream& w);
void templateHelp(std::ostream& w);
void templateListHelp(std::ostream& w);
void templateDownloadHelp(std::ostream& w);
void LogOperationHelp(std::ostream& w);
void logSetHelp(std::ostream& w);
void logShowHelp(std::ostream& w);

// Printer of an operation's help page by operation word; null when none.
using HelpPrinter = void (*)(std::ostream&);
HelpPrinter autoCompleteOperationHelp(const std::string& op);
HelpPrinter metaOperationHelp(const std::string& op);
HelpPrinter templateOperationHelp(const std::string& op);
HelpPrinter logOperationHelp(const std::string& op);

// The entries of the template pages for the option names `names`.
void printTemplateParamHelp(std::ostream& w, const std::vector<std::string>& names);

}  // namespace orvex::system
