// The start-up services that read the raw command line and the environment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvex::common {

// Sets DebugFlag, DryRunFlag and YesFlag from whole words of `args` (element 0
// included), compared ignoring case; the words stay in the vector.
void SetCLIWorkMode(const std::vector<std::string>& args);

// "cn" when the user's interface language (LC_ALL, else LC_MESSAGES, else
// LANG) is Simplified Chinese, else "en".
std::string GetOsLang();

// True when element 1 of `args` equals "configure" ignoring case.
bool IsConfigureCommand(const std::vector<std::string>& args);

// STACK is exactly "orvex-toolkit" (the editor toolkit's completion format).
bool CheckOrvexToolkit();
// STACK is exactly "tarnwick" (the hosted browser shell).
bool CheckTarnwick();

// ASCII case-insensitive equality.
bool EqualFold(std::string_view a, std::string_view b);

}  // namespace orvex::common
