#include "common/editions.h"

#include <gtest/gtest.h>

#include <sstream>

#include "common/console.h"
#include "common/messages.h"
#include "common/run_flags.h"

namespace orvex::common {
namespace {

// Restores the run-wide language settings and addresses.
class EditionsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SupportBaseUrl = std::string(build::SupportBaseUrl);
    PrivacyStatementUrl = std::string(build::PrivacyStatementUrl);
    MessageLanguage = "en";
    DocLanguage = "zh-cn";
  }
};

TEST_F(EditionsTest, RowsOfTheMainEditions) {
  struct Case {
    std::string_view station, userAgent, domain, product, cli, titleKey;
  };
  const Case cases[] = {
      {"cn", "Orvex-CLI/%s", "ostrelsky", "Parvex", "orvex", "PRIVACY_STATEMENT_FOR_ORVEX_TIPS"},
      {"intl", "Orvex-CLI/%s", "ostrelsky", "Parvex", "orvex", "PRIVACY_STATEMENT_FOR_ORVEX_TIPS"},
      {"europe", "Orvex-CLI/%s", "ostrelsky", "Parvex", "orvex", "PRIVACY_STATEMENT_FOR_DEFAULT_TIPS"},
      {"cloud", "Cloud-CLI/%s", "cloud", "Cloud CLI", "cloud", "PRIVACY_STATEMENT_FOR_DEFAULT_TIPS"},
  };
  for (const Case& c : cases) {
    const Edition* e = FindEdition(c.station);
    ASSERT_NE(e, nullptr) << c.station;
    EXPECT_EQ(e->userAgent, c.userAgent) << c.station;
    EXPECT_EQ(e->domainWord, c.domain) << c.station;
    EXPECT_EQ(EditionProductName(c.station), c.product) << c.station;
    EXPECT_EQ(EditionCliName(c.station), c.cli) << c.station;
    EXPECT_EQ(e->privacyTitleKey, c.titleKey) << c.station;
  }
  // Look-ups are exact and case-sensitive; without a row the defaults apply.
  EXPECT_EQ(FindEdition("CN"), nullptr);
  EXPECT_EQ(EditionProductName("mars"), "Parvex");
  EXPECT_EQ(EditionCliName("mars"), "orvex");
  EXPECT_EQ(EditionUserAgent("mars"), "");
}

TEST_F(EditionsTest, SupportLinks) {
  SupportBaseUrl = "https://help.example/en-us";
  struct Case {
    std::string_view station;
    int kind;
    std::string want;
  };
  const Case cases[] = {
      {"cn", docProductIntro, "https://help.example/en-us/productdesc-orvx/orvx_01.html"},
      {"intl", docInstall, "https://help.example/en-us/qs-orvx/orvx_02_003.html"},
      {"europe", docParamInput, "https://help.example/en-us/usermanual-orvx/orvx_05_12.html"},
      {"cn", docConfigure, "https://help.example/en-us/usermanual-orvx/orvx_09.html"},
      {"cloud", docProductIntro, "https://help.example/en-us/orvx_01.html"},
      {"cloud", docConfigure, "https://help.example/en-us/orvx_09.html"},
      {"cn", 4, "https://help.example/en-us"},
      {"cn", -1, "https://help.example/en-us"},
      {"mars", docInstall, "https://help.example/en-us"},
      {"lumen", docInstall, "https://help.example/en-us"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetSupportUrl(c.kind, c.station), c.want) << c.station << " " << c.kind;
}

TEST_F(EditionsTest, AddressesFollowTheLanguageOnlyOnSomeEditions) {
  struct Case {
    std::string_view station;
    std::string_view lang;
    std::string support, privacy;  // before
    std::string wantSupport, wantPrivacy;
  };
  const Case cases[] = {
      {"intl", "cn", "https://s/en-us", "https://p/en-us/x/en-us", "https://s/zh-cn", "https://p/zh-cn/x/zh-cn"},
      {"intl", "en", "https://s/zh-cn", "https://p/zh-cn", "https://s/en-us", "https://p/en-us"},
      {"intl", "en", "https://s/en-us", "https://p/zh-cn", "https://s/en-us", "https://p/zh-cn"},
      // Only the support address is tested; the privacy one follows it.
      {"intl", "cn", "https://s/zh-cn", "https://p/en-us", "https://s/zh-cn", "https://p/en-us"},
      {"intl", "CN", "https://s/en-us", "https://p/en-us", "https://s/en-us", "https://p/en-us"},
      {"lumen", "cn", "https://s/en-us", "https://p/en-us", "https://s/zh-cn", "https://p/zh-cn"},
      {"cn", "cn", "https://s/en-us", "https://p/en-us", "https://s/en-us", "https://p/en-us"},
      {"europe", "cn", "https://s/en-us", "https://p/en-us", "https://s/en-us", "https://p/en-us"},
      {"cloud", "cn", "https://s/en-us", "https://p/en-us", "https://s/en-us", "https://p/en-us"},
  };
  for (const Case& c : cases) {
    SupportBaseUrl = c.support;
    PrivacyStatementUrl = c.privacy;
    SetLanguageVars(c.lang, c.station);
    EXPECT_EQ(SupportBaseUrl, c.wantSupport) << c.station << " " << c.lang;
    EXPECT_EQ(PrivacyStatementUrl, c.wantPrivacy) << c.station << " " << c.lang;
  }
}

TEST_F(EditionsTest, DocLanguageIsEnglishOnlyForExactlyEn) {
  for (auto [lang, want] : {std::pair{"en", "en-us"}, {"cn", "zh-cn"}, {"EN", "zh-cn"}, {"", "zh-cn"}}) {
    DocLanguage = "x";
    SetLanguageVars(lang, "cn");
    EXPECT_EQ(DocLanguage, want) << lang;
  }
  SetMessageByLang("cn");
  EXPECT_EQ(MessageLanguage, "cn");
}

TEST_F(EditionsTest, PrivacyPrompt) {
  MessageLanguage = "en";
  PrivacyStatementUrl = "https://p.example/privacy";
  const std::string template_ = GetMessage("FIRST_TIME_NETWORK_PROMPT_TIPS");
  ASSERT_FALSE(template_.empty()) << "catalogue text missing";
  std::string cloud = GetPrivacyStatementMessage("cloud");
  EXPECT_EQ(cloud, GetMessageWithThreeParam("FIRST_TIME_NETWORK_PROMPT_TIPS", "Cloud CLI", "Privacy Statement",
                                            "https://p.example/privacy"));
  EXPECT_NE(cloud.find("Cloud CLI"), std::string::npos);
  // An edition without a row takes the default title.
  EXPECT_EQ(GetPrivacyStatementMessage("mars"),
            GetMessageWithThreeParam("FIRST_TIME_NETWORK_PROMPT_TIPS", "Parvex",
                                     GetMessage("PRIVACY_STATEMENT_FOR_DEFAULT_TIPS"), "https://p.example/privacy"));
  // The partner edition without a prompt.
  EXPECT_EQ(GetPrivacyStatementMessage("quarry"), "");
  // The title follows the message language.
  MessageLanguage = "CN";
  EXPECT_NE(GetPrivacyStatementMessage("cn").find(GetMessage("PRIVACY_STATEMENT_FOR_ORVEX_TIPS")), std::string::npos);
}

TEST_F(EditionsTest, Banners) {
  struct Case {
    std::string_view station;
    size_t artLines;
    std::string welcome;
  };
  const Case cases[] = {
      {"cn", 5, "Welcome to Parvex!"},
      {"europe", 5, "Welcome to Parvex!"},
      {"cloud", 4, "Welcome to Cloud CLI!"},
      {"lumen", 3, "Welcome to Lumen CLI!"},
  };
  for (const Case& c : cases) {
    std::ostringstream w;
    PrintEditionLogo(&w, c.station);
    std::string s = w.str();
    // The art, one blank line, the welcome line, one blank line.
    std::string tail = "\n\n" + c.welcome + "\n\n";
    ASSERT_GE(s.size(), tail.size()) << c.station;
    EXPECT_EQ(s.substr(s.size() - tail.size()), tail) << c.station;
    std::string art = s.substr(0, s.size() - tail.size());
    EXPECT_EQ(std::count(art.begin(), art.end(), '\n') + 1, static_cast<long>(c.artLines)) << c.station;
    EXPECT_EQ(art.find("\n\n"), std::string::npos) << c.station;
  }
  std::ostringstream none;
  PrintEditionLogo(&none, "mars");
  EXPECT_EQ(none.str(), "");
}

}  // namespace
}  // namespace orvex::common
