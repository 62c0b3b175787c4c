// Edition (station) tables: the per-edition user agent, cloud domain word,
// product and command names, start banner, support-document paths and
// privacy-statement title, plus the language switch of the support and
// privacy addresses. Every look-up compares the edition text exactly.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "common/build_settings.h"

namespace orvex::common {

// Support and privacy-statement addresses of this run: the build settings,
// switched between "en-us" and "zh-cn" by SetLanguageVars on the editions
// whose addresses follow the message language.
inline std::string SupportBaseUrl{build::SupportBaseUrl};
inline std::string PrivacyStatementUrl{build::PrivacyStatementUrl};

// Writes a start banner to `w` through WritePrint (nullptr: standard output).
using BannerPrinter = void (*)(std::ostream* w);

// One row of the edition tables.
struct Edition {
  std::string_view station;
  std::string_view userAgent;    // "%s" receives CliVersion
  std::string_view domainWord;   // used in the self-update package name
  std::string_view productName;
  std::string_view cliName;
  BannerPrinter banner;          // nullptr: the edition prints no banner
  std::string_view privacyTitleKey;  // message key; "" means no privacy prompt
  bool hasSupportDocs;           // the support-document table has its paths
  bool addressesFollowLanguage;  // setSupportAndPrivacyStatementByLang applies
  int firstYear;                 // first year of the version output's notice
};

// The row of `station`, or nullptr when the edition has no row.
const Edition* FindEdition(std::string_view station = build::Station);

// User-agent format of the edition ("Orvex-CLI/%s"), "" without a row.
std::string_view EditionUserAgent(std::string_view station = build::Station);
// Domain word of the edition ("ostrelsky"), "" without a row.
std::string_view EditionDomainWord(std::string_view station = build::Station);
// Product name; "Parvex" when the edition has no row.
std::string_view EditionProductName(std::string_view station = build::Station);
// Command name; "orvex" when the edition has no row.
std::string_view EditionCliName(std::string_view station = build::Station);
// First year shown in the version output's notice line; 0 without a row.
int EditionFirstYear(std::string_view station = build::Station);

// Kinds of support document (supportDocUsage).
enum SupportDocUsage : int {
  docProductIntro = 0,  // "more information" link of the system help
  docInstall = 1,       // download hint of the self-update
  docParamInput = 2,    // JSON-input and parameter-duplication messages
  docConfigure = 3,     // configuration, credential and system-parameter messages
};

// SupportBaseUrl followed by the path of `kind` for the edition; the bare
// SupportBaseUrl when the kind or the edition has no row.
std::string GetSupportUrl(int kind, std::string_view station = build::Station);

// The first-network-use prompt: FIRST_TIME_NETWORK_PROMPT_TIPS with the
// product name, the edition's privacy-statement title (in the current
// message language) and PrivacyStatementUrl. Empty for an edition without a
// prompt. Ends with the y/N question, no line end.
std::string GetPrivacyStatementMessage(std::string_view station = build::Station);

// Sets MessageLanguage ("cn" or "en").
void SetMessageByLang(std::string_view lang);

// setSupportAndPrivacyStatementByLang, then DocLanguage := "en-us" when
// `lang` is exactly "en", else "zh-cn".
void SetLanguageVars(std::string_view lang, std::string_view station = build::Station);

// On the language-following editions only: for "cn" turns every "en-us" of
// SupportBaseUrl and PrivacyStatementUrl into "zh-cn" when SupportBaseUrl
// holds "en-us"; for "en" the reverse. Other editions: nothing.
void SetSupportAndPrivacyStatementByLang(std::string_view lang, std::string_view station = build::Station);

// Environment is exactly "beta", respectively "gamma".
bool IsBetaEnvironment(std::string_view environment = build::Environment);
bool IsGammaEnvironment(std::string_view environment = build::Environment);

// The banners: ASCII art of the product name, a blank line, the welcome line
// and a blank line.
void PrintCLILogo(std::ostream* w);
void PrintCloudLogo(std::ostream* w);
// The banner of the edition, nothing when it has none.
void PrintEditionLogo(std::ostream* w, std::string_view station = build::Station);

}  // namespace orvex::common
