#include "system/configure_command.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "config/configuration.h"
#include "config/help_texts.h"
#include "config/testing_home.h"
#include "model/context.h"
#include "model/http_client.h"
#include "system/builtin_usage.h"
#include "system/log_command.h"
#include "util/paths.h"

namespace orvex::system {
namespace {

class ConfigureCommandTest : public config::testing::HomeTest {
 protected:
  // Runs `<service> <operation> typed...` through its handler; returns what
  // the writer received.
  std::string Run(void (*handler)(model::Context&), const char* service, const char* operation,
                  std::vector<std::pair<std::string, std::string>> typed = {}, bool help = false) {
    auto ctx = model::NewContext();
    ctx->Command->Service = service;
    ctx->Command->Operation = operation;
    ctx->Command->SetHelp(help);
    ctx->Command->Conf = std::make_shared<config::Conf>();
    ctx->Command->Conf->GetLocalConfiguration();
    for (auto& [k, v] : typed) ctx->InputParams[k] = common::MakeInputParam(v);
    std::ostringstream w;
    ctx->Write = &w;
    handler(*ctx);
    return w.str();
  }
  std::string Page(void (*printer)(std::ostream&)) {
    std::ostringstream w;
    printer(w);
    ClearOutput();
    return w.str();
  }
};

TEST_F(ConfigureCommandTest, OperationWordAndHelp) {
  const std::string page = Page(&config::ConfigureHelp);
  EXPECT_EQ(Run(&DoConfigureCmd, "configure", ""), page);
  EXPECT_TRUE(Output().starts_with("[USE_ERROR]" + common::GetMessage("OPERATION_NO_ERROR") + "\n")) << Output();
  ClearOutput();
  EXPECT_EQ(Run(&DoConfigureCmd, "configure", "", {}, true), page);
  EXPECT_FALSE(Output().starts_with("[USE_ERROR]"));
  EXPECT_EQ(Run(&DoConfigureCmd, "configure", "SET", {}, true), Page(&config::configureSetHelp));
  ClearOutput();
  Run(&DoConfigureCmd, "configure", "nope");
  EXPECT_TRUE(Output().starts_with("[USE_ERROR]" + common::GetMessageWithOneParam("OPERATION_INVALID_ERROR", "nope")));
}

TEST_F(ConfigureCommandTest, BadOptionPrintsTheErrorAndTheHelpHint) {
  Run(&DoConfigureCmd, "configure", "test", {{"cli-region", "x"}});
  EXPECT_EQ(Output(), "[USE_ERROR]" + common::GetMessageWithOneParam("PARAM_INVALID_ERROR", "cli-region") + "\n\n" +
                          common::GetMessageWithThreeParam("SYSTEM_HELP_TIPS", util::CliName, "configure", "test") +
                          "\n");
  EXPECT_FALSE(std::filesystem::exists(util::ConfigFilePath));
}

TEST_F(ConfigureCommandTest, SetThenShowThroughTheHandler) {
  Run(&DoConfigureCmd, "configure", "set", {{"cli-access-key", "AKHANDLER"}, {"cli-secret-key", "SK"}});
  EXPECT_EQ(Output(), common::GetMessage("CONFIG_SET_SUCCESS") + "\n");
  const std::string shown = Run(&DoConfigureCmd, "configure", "show", {{"cli-query", "accessKeyId"}});
  EXPECT_NE(shown.find("AKH****LER"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("AKHANDLER"), std::string::npos);
}

// configure sso with cli-skip-secure-verify=true keeps "false" after a no to
// the run's certificate question, and stores "true" only after a yes.
TEST_F(ConfigureCommandTest, SsoStoresSkipVerifyOnlyAfterAYes) {
  Run(&DoConfigureCmd, "configure", "set",
      {{"cli-profile", "s"}, {"cli-sso-start-url", "https://portal"}, {"cli-sso-region", "r1"},
       {"cli-agree-privacy-statement", "true"}});
  for (bool answer : {false, true}) {
    model::SkipSecureVerifyDecision = answer;
    Run(&DoConfigureCmd, "configure", "sso", {{"cli-profile", "s"}, {"cli-skip-secure-verify", "true"}});
    config::Conf conf;
    conf.GetLocalConfiguration();
    EXPECT_EQ(conf.Configuration->GetProfile("s").first.SkipSecureVerify, answer ? "true" : "false") << answer;
  }
  model::SkipSecureVerifyDecision = false;
}

TEST_F(ConfigureCommandTest, LogCommand) {
  EXPECT_EQ(Run(&DoLogCmd, "log", ""), Page(&LogOperationHelp));
  ClearOutput();
  EXPECT_EQ(Run(&DoLogCmd, "log", "set", {}, true), Page(&logSetHelp));
  Run(&DoLogCmd, "log", "set", {{"level", "Warning"}});
  EXPECT_TRUE(Output().starts_with("[USE_ERROR]" + common::GetMessageWithTwoParam("CONFIG_ENUM_UNSUPPORT_ERROR", "level",
                                                                                  "[info|warning|error]")));
  EXPECT_FALSE(std::filesystem::exists(util::ConfigDirPath + "/logConfig.json"));
  ClearOutput();
  Run(&DoLogCmd, "log", "set", {{"level", "info"}, {"max-file-num", "0"}});
  EXPECT_EQ(Output(), common::GetMessage("CONFIG_SET_SUCCESS") + "\n");
  const std::string shown = Run(&DoLogCmd, "log", "SHOW");
  EXPECT_NE(shown.find("\"logLevel\": \"info\""), std::string::npos) << shown;
  EXPECT_NE(shown.find("\"maxFileNum\": 0"), std::string::npos) << shown;
}

TEST_F(ConfigureCommandTest, UsagePagesOfTheOtherBuiltInCommands) {
  auto blocks = [](const std::string& page) {
    int n = 0;
    for (size_t p = page.find("\n  --"); p != std::string::npos; p = page.find("\n  --", p + 1)) ++n;
    return n;
  };
  EXPECT_EQ(blocks(Page(&templateListHelp)), 7);
  const std::string update = Page(&updateOperationHelp);
  EXPECT_EQ(blocks(update), 4);
  EXPECT_NE(update.find("  --cli-skip-secure-verify\n    optional    bool      "), std::string::npos);
  EXPECT_NE(update.find("  --cli-read-timeout\n    optional    int       "), std::string::npos);
  EXPECT_EQ(Page(&metaDownloadHelp).substr(Page(&metaDownloadHelp).find("Params:")),
            update.substr(update.find("Params:")));
  EXPECT_NE(Page(&templateDownloadHelp).find("  --template-id\n    required    string    "), std::string::npos);
  const std::string logSet = Page(&logSetHelp);
  EXPECT_NE(logSet.find("  --level\n    optional    string    "), std::string::npos);
  EXPECT_NE(logSet.find("  --max-file-size\n    optional    int       "), std::string::npos);
  std::ostringstream w;
  metaCmdHelp(w);
  EXPECT_TRUE(w.str().ends_with("Available Operations:\n"));
  EXPECT_EQ(Output(), "  clear\n  download\n");
}

}  // namespace
}  // namespace orvex::system
