#include "config/help_texts.h"

#include <regex>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "config/testing_home.h"
#include "util/paths.h"

namespace orvex::config {
namespace {

class HelpTextsTest : public testing::HomeTest {
 protected:
  // The "--name" lines of a page, in order.
  static std::vector<std::string> Blocks(const std::string& page) {
    std::vector<std::string> names;
    std::regex line("\n  --([^\n]+)\n    (optional|required)    ([a-z]+) *");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), line); it != std::sregex_iterator(); ++it) {
      names.push_back((*it)[1].str() + ":" + (*it)[3].str());
    }
    return names;
  }
};

TEST_F(HelpTextsTest, ShowPageListsItsBlocksInOrder) {
  std::ostringstream w;
  configureShowHelp(w);
  EXPECT_EQ(Blocks(w.str()), (std::vector<std::string>{"cli-profile:string", "cli-custom:bool", "cli-output:string",
                                                       "cli-query:string", "cli-output-num:string"}));
  EXPECT_NE(w.str().find("Description:\n  " + common::GetMessage("CONFIG_SHOW_USAGE_TIPS") + "\n\nUsage:\n  " +
                         util::CliName + " configure show [--cli-profile=profileName"),
            std::string::npos);
  EXPECT_NE(w.str().find("\nParams:\n"), std::string::npos);
}

TEST_F(HelpTextsTest, SetPageFollowsTheEdition) {
  struct Case {
    const char* station;
    bool token, dea, sso, agency, privacy;
  } cases[] = {
      {"cn", false, true, true, true, true},
      {"europe", true, false, false, true, true},
      {"lumen", false, false, true, false, true},
      {"quarry", true, false, false, true, false},
  };
  for (const auto& c : cases) {
    SetStationForTest(c.station);
    std::ostringstream w;
    configureSetHelp(w);
    const auto blocks = Blocks(w.str());
    auto has = [&](const std::string& b) { return std::find(blocks.begin(), blocks.end(), b) != blocks.end(); };
    EXPECT_EQ(has("cli-x-auth-token:string"), c.token) << c.station;
    EXPECT_EQ(has("cli-local-dea:string"), c.dea) << c.station;
    EXPECT_EQ(has("cli-sso-start-url:string"), c.sso) << c.station;
    EXPECT_EQ(has("cli-agency-name:string"), c.agency) << c.station;
    EXPECT_EQ(has("cli-agree-privacy-statement:bool"), c.privacy) << c.station;
    EXPECT_TRUE(has("cli-read-timeout:int")) << c.station;
  }
}

TEST_F(HelpTextsTest, ModeDescriptionNamesTheShownModes) {
  SetStationForTest("intl");
  EXPECT_EQ(GetSysParamDescTip()["cli-mode"],
            common::GetMessageWithOneParam("MODE_USAGE_TIPS", "[AKSK|qvmAgency|SSO|AssumeRole]"));
  SetStationForTest("cloud");
  EXPECT_EQ(GetSysParamDescTip()["cli-mode"],
            common::GetMessageWithOneParam("MODE_USAGE_TIPS", "[AKSK|token|agency|qvmAgency]"));
}

TEST_F(HelpTextsTest, ConfigurePageListsTheOperationsOnTheConsole) {
  std::ostringstream w;
  ConfigureHelp(w);
  EXPECT_TRUE(w.str().ends_with("\nAvailable Operations:\n")) << w.str();
  EXPECT_EQ(Output(), "  init\n  set\n  list\n  show\n  delete\n  test\n  clear\n  sso\n");
  std::ostringstream d;
  configureDeleteHelp(d);
  EXPECT_EQ(Blocks(d.str()),
            (std::vector<std::string>{"cli-profile:string", "cli-custom:bool", "cli-custom-key:string"}));
  EXPECT_NE(d.str().find("  --cli-profile\n    required    string    " + common::GetMessage("PROFILE_USAGE_TIPS")),
            std::string::npos);
  for (const char* op : {"init", "set", "show", "list", "delete", "test", "clear", "sso"}) {
    EXPECT_NE(configureHelps(op), nullptr) << op;
  }
  EXPECT_EQ(configureHelps("nope"), nullptr);
}

TEST_F(HelpTextsTest, BothDictionariesFillThePages) {
  for (const char* lang : {"en", "cn"}) {
    common::MessageLanguage = lang;
    std::ostringstream w;
    configureSetHelp(w);
    EXPECT_NE(w.str().find(common::GetMessage("CONFIG_SET_USAGE_TIPS")), std::string::npos) << lang;
    for (const auto& [name, text] : GetSysParamDescTip()) EXPECT_FALSE(text.empty()) << lang << " " << name;
  }
  common::MessageLanguage = "en";
}

}  // namespace
}  // namespace orvex::config
