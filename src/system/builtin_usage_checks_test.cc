#include "system/builtin_usage_checks.h"

#include <gtest/gtest.h>

#include "common/editions.h"
#include "common/messages.h"
#include "config/testing_home.h"
#include "util/paths.h"

namespace orvex::system {
namespace {

class UsageChecksTest : public config::testing::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    RegisterSystemParamLists();
  }
  // The option check of `<service> <operation>` with the typed options, in order.
  common::Result<void> Check(const char* service, const char* operation,
                             std::vector<std::pair<std::string, std::string>> typed) {
    ctx_ = model::NewContext();
    ctx_->Command->Service = service;
    ctx_->Command->Operation = operation;
    ctx_->Command->Conf = std::make_shared<config::Conf>();
    ctx_->Command->Conf->GetLocalConfiguration();
    for (auto& [k, v] : typed) {
      auto p = common::MakeInputParam(v);
      p->IsCustom = v.starts_with("custom.");
      ctx_->InputParams[k] = p;
    }
    return getParamMapAndCheck(*ctx_);
  }
  std::shared_ptr<model::Context> ctx_;
};

TEST_F(UsageChecksTest, EveryBadOptionGetsItsOwnMessage) {
  using V = std::vector<std::pair<std::string, std::string>>;
  auto msg1 = [](const char* k, std::string_view a) { return common::GetMessageWithOneParam(k, a); };
  auto msg2 = [](const char* k, std::string_view a, std::string_view b) {
    return common::GetMessageWithTwoParam(k, a, b);
  };
  struct Case {
    const char* op;
    V typed;
    std::string error;
  } cases[] = {
      {"set", {}, common::GetMessage("PARAM_NO_ERROR")},
      {"test", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}, msg1("PARAM_INVALID_ERROR", "a,b,c...")},
      {"test", {{"x", "1"}}, msg1("PARAM_INVALID_ERROR", "x")},
      {"set", {{"cli-region", ""}}, msg1("PARAM_VALUE_IS_EMPTY_ERROR", "cli-region")},
      {"set", {{"cli-region", ""}, {"region", "x"}}, msg1("PARAM_VALUE_IS_EMPTY_ERROR", "cli-region")},
      {"set", {{"nonsense", "1"}}, msg1("PARAM_INVALID_ERROR", "nonsense")},
      {"set", {{"cli-read-timeout", "0"}}, msg2("PARAM_OUT_OF_RANGE_ERROR", "cli-read-timeout", "Min.: 1")},
      {"set", {{"connect-timeout", "x"}}, msg2("PARAM_OUT_OF_RANGE_ERROR", "connect-timeout", "Min.: 1")},
      {"set", {{"cli-retry-count", "6"}}, msg2("PARAM_OUT_OF_RANGE_ERROR", "cli-retry-count", "Min.: 0; max.: 5")},
      {"set", {{"cli-mode", "True"}},
       msg2("CONFIG_ENUM_UNSUPPORT_ERROR", "cli-mode", "[AKSK|qvmAgency|SSO|AssumeRole]")},
      {"set", {{"cli-offline", "True"}}, msg2("CONFIG_ENUM_UNSUPPORT_ERROR", "cli-offline", "[true|false]")},
      {"set", {{"lang", "fr"}}, msg2("CONFIG_ENUM_UNSUPPORT_ERROR", "lang", "[cn|en]")},
      {"set", {{"cli-local-dea", "aes"}}, msg2("CONFIG_ENUM_UNSUPPORT_ERROR", "cli-local-dea", "[intl|gm]")},
      {"set", {{"access-key", std::string(21, 'a')}, {"secret-key", "s"}},
       msg2("CONFIGURE_PARAM_ERROR", "access-key", "20")},
      {"set", {{"cli-profile", std::string(1000, 'p')}}, msg2("CONFIGURE_PARAM_ERROR", "cli-profile", "64")},
      {"set", {{"cli-project-id", "short"}},
       msg2("PARAM_REQUIRED_UNVALID_ERROR", "cli-project-id", common::GetSupportUrl(common::docConfigure))},
      {"set", {{"cli-custom", "true"}, {"cli-profile", "p"}, {"cli-region", "r"}},
       msg2("CONFIG_CUSTOM_FLICT_WITH_OTHER_PARAMS_ERROR", "cli-custom", "cli-profile")},
      {"set", {{"custom", "true"}, {"region", "r"}},
       msg2("CONFIG_CUSTOM_FLICT_WITH_OTHER_PARAMS_ERROR", "custom", "cli-profile")},
      {"delete", {{"cli-profile", "p"}, {"cli-custom", "false"}, {"custom-key", "k"}},
       msg2("CUSTOM_MUST_BE_TRUE_WHEN_CUSTOM_KEY_INPUT_ERROR", "custom-key", "cli-custom")},
      {"set", {{"cli-access-key", "a"}}, msg1("CONFIG_PARAM_MUST_COMBINE_ERROR", "cli-access-key,cli-secret-key")},
      {"set", {{"cli-agency-name", "a"}},
       msg1("CONFIG_PARAM_MUST_COMBINE_ERROR", "cli-agency-domain-id/cli-agency-domain-name,cli-agency-name")},
      {"set", {{"cli-sso-region", "r"}}, msg1("CONFIG_PARAM_MUST_COMBINE_ERROR", "cli-sso-start-url,cli-sso-region")},
      {"set", {{"cli-source-profile", "src"}}, msg1("CONFIG_PROFILE_NOT_EXIST_ERROR", "src")},
      {"set", {{"cli-region", "custom.reg"}},
       msg2("CUSTOM_PARAM_PARSE_ERROR", "cli-region", config::NoConfigExistError())},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    auto r = Check("configure", cases[i].op, cases[i].typed);
    ASSERT_FALSE(r) << "case " << i;
    EXPECT_EQ(r.error().errMessage, cases[i].error) << "case " << i;
    EXPECT_EQ(r.error().errTag, common::ErrTag::Use) << "case " << i;
  }
}

TEST_F(UsageChecksTest, AcceptedOptionsAndTheShadowedShortForm) {
  EXPECT_TRUE(Check("configure", "set", {{"cli-custom", "true"}, {"cli-profile", "p"}}));
  EXPECT_TRUE(Check("configure", "set", {{"cli-access-key", "a"}, {"secret-key", "s"}}));
  EXPECT_TRUE(Check("log", "set", {{"level", "info"}}));
  EXPECT_TRUE(Check("version", "", {{"anything", "1"}}));  // not in the table: checked by its handler
  ClearOutput();
  ASSERT_TRUE(Check("configure", "set", {{"region", "x"}, {"cli-region", "y"}}));
  EXPECT_FALSE(ctx_->InputParams.count("region"));
  EXPECT_EQ(ctx_->InputParams.at("cli-region")->Value, "y");
  EXPECT_EQ(Output(), common::GetMessageWithFourParam("INPUT_RESERVED_PARAM_PRIORITY_TIPS", "cli-region", "region",
                                                      "cli-region", util::ProductName) +
                          "\n");
  auto logShow = Check("log", "show", {{"level", "info"}});
  EXPECT_EQ(logShow.error().errMessage, common::GetMessageWithOneParam("PARAM_INVALID_ERROR", "level"));
  auto logSet = Check("log", "set", {{"max-file-size", "101"}});
  EXPECT_EQ(logSet.error().errMessage,
            common::GetMessageWithTwoParam("PARAM_OUT_OF_RANGE_ERROR", "max-file-size", "Min.: 1; max.: 100"));
}

TEST_F(UsageChecksTest, OperationWordIsCheckedIgnoringCase) {
  model::Command cmd;
  cmd.Operation = "SeT";
  EXPECT_TRUE(checkMultiCmdInput(cmd, {"init", "set"}));
  cmd.Operation = "sso";
  EXPECT_FALSE(checkMultiCmdInput(cmd, {"init", "set"}));
  EXPECT_EQ(Output(), "[USE_ERROR]" + common::GetMessageWithOneParam("OPERATION_INVALID_ERROR", "sso") + "\n");
  ClearOutput();
  cmd.Operation.clear();
  EXPECT_FALSE(checkMultiCmdInput(cmd, {"init"}));
  EXPECT_EQ(Output(), "[USE_ERROR]" + common::GetMessage("OPERATION_NO_ERROR") + "\n");
  ClearOutput();
  cmd.SetHelp(true);
  EXPECT_FALSE(checkMultiCmdInput(cmd, {"init"}));
  EXPECT_EQ(Output(), "");
}

}  // namespace
}  // namespace orvex::system
