#include "config/custom_params.h"

#include <gtest/gtest.h>

#include "common/messages.h"
#include "config/testing_home.h"
#include "util/paths.h"

namespace orvex::config {
namespace {

class CustomParamsTest : public testing::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    auto c = createConfigurationByDea(util::Dea::Intl);
    conf_.Configuration = std::make_shared<configuration>(std::move(*c));
    Profile p("p");
    p.AuthMode = "qvmAgency";
    conf_.Configuration->modifyAndSetCurrentProfile(p);
    Profile q("q");
    q.AuthMode = "qvmAgency";
    conf_.Configuration->modifyAndSetCurrentProfile(q);
    ASSERT_TRUE(saveConfiguration(*conf_.Configuration));
  }
  Conf Load() {
    Conf c;
    c.GetLocalConfiguration();
    return c;
  }
  Conf conf_;
};

TEST_F(CustomParamsTest, DialogueSavesEachTurnAndStopsAtEndOfInput) {
  const std::string longName(129, 'n');
  Input("plain\nn\nvalue one\nsecret\ny\ns3cr3t\nplain\nn\n" + std::string("\xe4\xb8\xad") + "\nn\nx\n");
  common::InputParams params{{"cli-profile", common::MakeInputParam("p")}};
  setCustomParam(conf_, params);
  Conf loaded = Load();
  auto [p, found] = loaded.Configuration->GetProfile("p");
  ASSERT_TRUE(p.CustomParam);
  EXPECT_EQ(p.CustomParam->at("plain").Value, "value one");
  EXPECT_TRUE(p.CustomParam->at("secret").IsEncrypted);
  EXPECT_EQ(Read(util::ConfigFilePath).find("s3cr3t"), std::string::npos);
  EXPECT_EQ(p.GetEncryptCustomValue(p.CustomParam->at("secret").Value)->view(), "s3cr3t");
  EXPECT_EQ(p.CustomParam->at("\xe4\xb8\xad").Value, "x");
  EXPECT_EQ(loaded.Configuration->CurrentProfile, "p");
  // The refused overwrite asked a question; the input then ended quietly.
  EXPECT_NE(Output().find(common::GetMessage("CUSTOM_PARAM_HAS_EXIST_IN_PROFILE_TIPS")), std::string::npos);
  EXPECT_EQ(Output().find("[USE_ERROR]"), std::string::npos) << Output();

  ClearOutput();
  Input(longName + "\n");
  setCustomParam(conf_, params);
  EXPECT_NE(Output().find("[USE_ERROR]" + common::GetMessageWithOneParam("CUSTOM_PARAM_KEY_LEN_ERROR", "128")),
            std::string::npos);
  std::string wide;
  for (int i = 0; i < 128; ++i) wide += "\xe4\xb8\xad";
  Input(wide + "\nn\nv\n");
  setCustomParam(conf_, params);
  EXPECT_EQ(Load().Configuration->GetProfile("p").first.CustomParam->count(wide), 1u);
  ClearOutput();
  Input("\n");
  setCustomParam(conf_, params);
  EXPECT_NE(Output().find("[USE_ERROR]" + common::GetMessage("CUSTOM_PARAM_NAME_IS_NULL_STRING_ERROR")),
            std::string::npos);
}

TEST_F(CustomParamsTest, ReferencesResolveToThePlainValue) {
  auto [p, found] = conf_.Configuration->GetProfile("p");
  p.CustomParam = Customs{{"plain", {"v", false}}, {"sec", {*p.SetEncryptCustomValue("sec", "hidden"), true}},
                          {"empty", {"", true}}};
  struct Case {
    const char* value;
    bool ok;
    const char* result;
    bool secret;
  } cases[] = {
      {"custom.plain", true, "v", false},
      {"custom.sec", true, "hidden", true},
      {"custom.empty", true, "", true},
      {"custom.", false, "", false},
      {"custom.none", false, "", false},
  };
  for (const auto& c : cases) {
    common::InputParam param;
    param.Value = c.value;
    auto r = GetCustomParamValue("cli-region", param, p);
    ASSERT_EQ(static_cast<bool>(r), c.ok) << c.value;
    if (!c.ok) {
      EXPECT_EQ(r.error().errMessage,
                common::GetMessageWithFourParam("CUSTOM_PARAM_CAN_NOT_FIND_IN_PROFILE_ERROR", "p", "cli-region",
                                                util::CliName, "p"));
      continue;
    }
    EXPECT_EQ(param.Value, c.result) << c.value;
    EXPECT_EQ(param.IsEncrypt, c.secret) << c.value;
  }
}

TEST_F(CustomParamsTest, EndOfInputAndInterruptPrintOnlyALineEnd) {
  using common::ErrKind;
  struct {
    common::CliErrorType err;
    const char* printed;
  } cases[] = {
      {{"EOF", common::ErrTag::None, ErrKind::InputEnded}, "\n"},
      {{"Interrupt", common::ErrTag::Use, ErrKind::InputInterrupted}, "\n"},
      // Only the kind counts: an answer or a message holding these words is printed.
      {{"EOF"}, "[USE_ERROR]EOF\n"},
      {{"Interrupt", common::ErrTag::Cli}, "[USE_ERROR]Interrupt\n"},
  };
  for (const auto& c : cases) {
    ClearOutput();
    HandleEOFErr(c.err);
    EXPECT_EQ(Output(), c.printed) << c.err.errMessage;
  }
}

}  // namespace
}  // namespace orvex::config
