#include "model/skip_verify.h"

#include <gtest/gtest.h>

#include "common/messages.h"
#include "config/param_tables.h"
#include "model/http_client.h"
#include "model/request_model_test_support.h"

namespace orvex::model {
namespace {

class SkipVerifyTest : public testing::ProfileTest {
 protected:
  // The decision, or the error text.
  std::string Decide() {
    auto r = BuildSkpSecureVerify(*ctx_->Command, ctx_->InputParams);
    if (!r) return r.error().GetErrorMessage();
    return SkipSecureVerifyDecision ? "skip" : "verify";
  }
};

TEST_F(SkipVerifyTest, TypedOptionAndProfileSettingDecide) {
  struct Case {
    const char* label;
    const char* typed;    // nullptr: not typed
    const char* answer;
    const char* profileSetting;
    std::string want;
    bool canceledShown;
  } cases[] = {
      {"typed true, yes", "true", "y\n", "false", "skip", false},
      {"typed true, no", "true", "n\n", "false", "verify", true},
      {"typed true, no answer", "true", "", "false", "[USE_ERROR]" + common::GetMessage("INVALID_PARAMETER"), false},
      {"typed false", "false", "", "true", "verify", false},
      {"typed in capitals", "TRUE", "", "false",
       "[USE_ERROR]" + common::GetMessageWithTwoParam("CONFIG_ENUM_UNSUPPORT_ERROR", "cli-skip-secure-verify",
                                                      "[true|false]"),
       false},
      {"profile true", nullptr, "", "true", "skip", false},
      {"profile false", nullptr, "", "false", "verify", false},
  };
  for (const auto& c : cases) {
    ctx_ = NewContext();
    WithProfiles({"default"})[0]->SkipSecureVerify = c.profileSetting;
    if (c.typed) Type("cli-skip-secure-verify", c.typed);
    Input(c.answer);
    ClearOutput();
    EXPECT_EQ(Decide(), c.want) << c.label;
    EXPECT_EQ(Output().find(common::GetMessage("CANCELED_SKIP_SECURE_VERIFY")) != std::string::npos, c.canceledShown)
        << c.label;
  }
}

TEST_F(SkipVerifyTest, NoConfigurationMeansVerificationWithoutError) {
  WithoutConfiguration();
  EXPECT_EQ(Decide(), "verify");
  // A named profile that does not exist is an error, though.
  ctx_ = NewContext();
  WithProfiles({"default"});
  Type("cli-profile", "other");
  EXPECT_EQ(Decide(), "[USE_ERROR]" + common::GetMessageWithOneParam("CONFIG_PROFILE_NOT_EXIST_ERROR", "other"));
}

TEST_F(SkipVerifyTest, CustomValueIsResolvedFromTheChosenProfile) {
  auto profiles = WithProfiles({"default", "lab"});
  profiles[1]->CustomParam = config::Customs{{"insecure", {"true", false}}};
  Type("cli-profile", "lab");
  Type("cli-skip-secure-verify", "custom.insecure");
  Input("y\n");
  EXPECT_EQ(Decide(), "skip");
  EXPECT_EQ(Chosen(), "lab");

  ctx_ = NewContext();
  WithoutConfiguration();
  Type("cli-skip-secure-verify", "custom.insecure");
  const std::string cause = config::NoConfigExistError();
  EXPECT_EQ(Decide(), "[USE_ERROR]" + common::GetMessageWithTwoParam("CUSTOM_PARAM_PARSE_ERROR",
                                                                    "cli-skip-secure-verify", cause));
}

TEST_F(SkipVerifyTest, BothProfileFormsWarnOnceAndTheCliFormChooses) {
  WithProfiles({"default", "lab"});
  auto shortForm = Type("profile", "default");
  Type("cli-profile", "lab");
  EXPECT_EQ(Decide(), "verify");
  EXPECT_EQ(Chosen(), "lab");
  EXPECT_EQ(shortForm->ParamPosition, "api");
  const std::string warning = common::GetMessageWithFourParam("INPUT_RESERVED_PARAM_PRIORITY_TIPS", "cli-profile",
                                                              "profile", "cli-profile", util::ProductName);
  EXPECT_EQ(Output(), warning + "\n");
}

TEST_F(SkipVerifyTest, EveryCommandTakesAFreshDecision) {
  WithProfiles({"default"})[0]->SkipSecureVerify = "true";
  EXPECT_EQ(Decide(), "skip");
  ctx_ = NewContext();
  WithProfiles({"default"});
  EXPECT_EQ(Decide(), "verify");
  EXPECT_NE(CurrentSkipSecureVerify()->command, nullptr);
}

}  // namespace
}  // namespace orvex::model
