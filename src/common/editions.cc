#include "common/editions.h"

#include <array>

#include "common/console.h"
#include "common/messages.h"
#include "common/run_flags.h"

namespace orvex::common {
namespace {

void PrintPartnerLogo(std::ostream* w, std::string_view product) {
  std::string rule = "+" + std::string(product.size() + 2, '-') + "+";
  WritePrint(w, "%s\n", rule);
  WritePrint(w, "%s\n", "| " + std::string(product) + " |");
  WritePrint(w, "%s\n\n", rule);
  WritePrint(w, "%s\n\n", "Welcome to " + std::string(product) + "!");
}

void PrintLumenLogo(std::ostream* w) { PrintPartnerLogo(w, "Lumen CLI"); }
void PrintHarborLogo(std::ostream* w) { PrintPartnerLogo(w, "Harbor CLI"); }
void PrintCobaltLogo(std::ostream* w) { PrintPartnerLogo(w, "Cobalt CLI"); }
void PrintMeadowLogo(std::ostream* w) { PrintPartnerLogo(w, "Meadow CLI"); }
void PrintQuarryLogo(std::ostream* w) { PrintPartnerLogo(w, "Quarry CLI"); }

// The main editions first, then the partner editions.
constexpr std::array kEditions = {
    Edition{"cn", "Orvex-CLI/%s", "ostrelsky", "Parvex", "orvex", &PrintCLILogo,
            "PRIVACY_STATEMENT_FOR_ORVEX_TIPS", true, false, 2019},
    Edition{"intl", "Orvex-CLI/%s", "ostrelsky", "Parvex", "orvex", &PrintCLILogo,
            "PRIVACY_STATEMENT_FOR_ORVEX_TIPS", true, true, 2020},
    Edition{"europe", "Orvex-CLI/%s", "ostrelsky", "Parvex", "orvex", &PrintCLILogo,
            "PRIVACY_STATEMENT_FOR_DEFAULT_TIPS", true, false, 2021},
    Edition{"cloud", "Cloud-CLI/%s", "cloud", "Cloud CLI", "cloud", &PrintCloudLogo,
            "PRIVACY_STATEMENT_FOR_DEFAULT_TIPS", true, false, 2022},
    Edition{"lumen", "Lumen-CLI/%s", "lumencloud", "Lumen CLI", "lumen", &PrintLumenLogo,
            "PRIVACY_STATEMENT_FOR_PARTNER1_TIPS", false, true, 2023},
    Edition{"harbor", "Harbor-CLI/%s", "harborcloud", "Harbor CLI", "harbor", &PrintHarborLogo,
            "PRIVACY_STATEMENT_FOR_PARTNER2_TIPS", false, true, 2023},
    Edition{"cobalt", "Cobalt-CLI/%s", "cobaltcloud", "Cobalt CLI", "cobalt", &PrintCobaltLogo,
            "PRIVACY_STATEMENT_FOR_PARTNER3_TIPS", false, true, 2023},
    Edition{"meadow", "Meadow-CLI/%s", "meadowcloud", "Meadow CLI", "meadow", &PrintMeadowLogo,
            "PRIVACY_STATEMENT_FOR_PARTNER4_TIPS", false, false, 2024},
    // The one partner edition that shows no privacy prompt.
    Edition{"quarry", "Quarry-CLI/%s", "quarrycloud", "Quarry CLI", "quarry", &PrintQuarryLogo,
            "", false, false, 2024},
};

// Support-document paths by kind: main editions, then the cloud edition.
struct SupportDoc {
  std::string_view main;
  std::string_view cloud;
};
constexpr std::array kSupportDocs = {
    SupportDoc{"/productdesc-orvx/orvx_01.html", "/orvx_01.html"},
    SupportDoc{"/qs-orvx/orvx_02_003.html", "/orvx_02_003.html"},
    SupportDoc{"/usermanual-orvx/orvx_05_12.html", "/orvx_05_12.html"},
    SupportDoc{"/usermanual-orvx/orvx_09.html", "/orvx_09.html"},
};

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) {
    s.replace(p, from.size(), to);
  }
}

}  // namespace

const Edition* FindEdition(std::string_view station) {
  for (const Edition& e : kEditions) {
    if (e.station == station) return &e;
  }
  return nullptr;
}

std::string_view EditionUserAgent(std::string_view station) {
  const Edition* e = FindEdition(station);
  return e ? e->userAgent : std::string_view();
}

std::string_view EditionDomainWord(std::string_view station) {
  const Edition* e = FindEdition(station);
  return e ? e->domainWord : std::string_view();
}

std::string_view EditionProductName(std::string_view station) {
  const Edition* e = FindEdition(station);
  return e ? e->productName : std::string_view("Parvex");
}

std::string_view EditionCliName(std::string_view station) {
  const Edition* e = FindEdition(station);
  return e ? e->cliName : std::string_view("orvex");
}

int EditionFirstYear(std::string_view station) {
  const Edition* e = FindEdition(station);
  return e ? e->firstYear : 0;
}

std::string GetSupportUrl(int kind, std::string_view station) {
  const Edition* e = FindEdition(station);
  if (!e || !e->hasSupportDocs || kind < 0 || kind >= static_cast<int>(kSupportDocs.size())) {
    return SupportBaseUrl;
  }
  const SupportDoc& doc = kSupportDocs[kind];
  return SupportBaseUrl + std::string(e->station == "cloud" ? doc.cloud : doc.main);
}

std::string GetPrivacyStatementMessage(std::string_view station) {
  const Edition* e = FindEdition(station);
  std::string_view titleKey = e ? e->privacyTitleKey : std::string_view("PRIVACY_STATEMENT_FOR_DEFAULT_TIPS");
  if (titleKey.empty()) return "";
  // GetMessage picks the Chinese dictionary exactly when MessageLanguage
  // equals "cn" ignoring case, as the title must.
  return GetMessageWithThreeParam("FIRST_TIME_NETWORK_PROMPT_TIPS", EditionProductName(station),
                                  GetMessage(titleKey), PrivacyStatementUrl);
}

void SetMessageByLang(std::string_view lang) { MessageLanguage = std::string(lang); }

void SetSupportAndPrivacyStatementByLang(std::string_view lang, std::string_view station) {
  const Edition* e = FindEdition(station);
  if (!e || !e->addressesFollowLanguage) return;
  if (lang == "cn" && SupportBaseUrl.find("en-us") != std::string::npos) {
    ReplaceAll(SupportBaseUrl, "en-us", "zh-cn");
    ReplaceAll(PrivacyStatementUrl, "en-us", "zh-cn");
  } else if (lang == "en" && SupportBaseUrl.find("zh-cn") != std::string::npos) {
    ReplaceAll(SupportBaseUrl, "zh-cn", "en-us");
    ReplaceAll(PrivacyStatementUrl, "zh-cn", "en-us");
  }
}

void SetLanguageVars(std::string_view lang, std::string_view station) {
  SetSupportAndPrivacyStatementByLang(lang, station);
  DocLanguage = lang == "en" ? "en-us" : "zh-cn";
}

bool IsBetaEnvironment(std::string_view environment) { return environment == "beta"; }
bool IsGammaEnvironment(std::string_view environment) { return environment == "gamma"; }

void PrintCLILogo(std::ostream* w) {
  WritePrint(w, "%s\n", R"( ____                           )");
  WritePrint(w, "%s\n", R"(|  _ \ __ _ _ ____   _______  __)");
  WritePrint(w, "%s\n", R"(| |_) / _` | '__\ \ / / _ \ \/ /)");
  WritePrint(w, "%s\n", R"(|  __/ (_| | |   \ V /  __/>  < )");
  WritePrint(w, "%s\n\n", R"(|_|   \__,_|_|    \_/ \___/_/\_\)");
  WritePrint(w, "%s\n\n", "Welcome to Parvex!");
}

void PrintCloudLogo(std::ostream* w) {
  WritePrint(w, "%s\n", R"(  ___ _             _    ___ _   ___)");
  WritePrint(w, "%s\n", R"( / __| |___ _  _ __| |  / __| |  |_ _|)");
  WritePrint(w, "%s\n", R"(| (__| / _ \ || / _` | | (__| |__ | | )");
  WritePrint(w, "%s\n", " \\___|_\\___/\\_,_\\__,_|  \\___|____|___|\n");
  WritePrint(w, "%s\n\n", "Welcome to Cloud CLI!");
}

void PrintEditionLogo(std::ostream* w, std::string_view station) {
  const Edition* e = FindEdition(station);
  if (e && e->banner) e->banner(w);
}

}  // namespace orvex::common
