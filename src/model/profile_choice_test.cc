/*
 * Exercises profile selection and custom value resolution on a configuration held in memory. The
 * fixture makes "default" the current profile because it comes first, so ending up with "lab"
 * shows that a parameter decided. Console answers are supplied through Input, and the outcome is
 * read from the command's Conf and from the parameter's ParamPosition.
 */
#include "model/profile_choice.h"

#include <gtest/gtest.h>

#include "common/messages.h"
#include "model/request_model_test_support.h"

namespace orvex::model {
namespace {

class ProfileChoiceTest : public testing::ProfileTest {};

TEST_F(ProfileChoiceTest, CustomValuesResolveOnceAndAreNeverShown) {
  auto profiles = WithProfiles({"default", "lab"});
  // The returned pointers refer to the profiles inside the configuration, so this edit is what the
  // resolver later reads. Only "lab" has the entry, which ties the result to cli-profile.
  profiles[1]->CustomParam = config::Customs{{"vpc", {"vpc-9", false}}};
  Type("cli-profile", "lab");
  auto p = Type("vpc_id", "custom.vpc");
  ASSERT_TRUE(ParseCustomParamValue(*ctx_, *p, "vpc_id"));
  EXPECT_EQ(p->Value, "vpc-9");
  EXPECT_TRUE(p->IsEncrypt);
  EXPECT_TRUE(p->HasParsed);
  // Resolved values are not resolved again.
  profiles[1]->CustomParam = config::Customs{};
  EXPECT_TRUE(ParseCustomParamValue(*ctx_, *p, "vpc_id"));

  // "lab" is still the chosen profile and its custom parameters were emptied above, so the lookup
  // fails.
  auto missing = Type("subnet", "custom.nope");
  auto r = ParseCustomParamValue(*ctx_, *missing, "subnet");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().errTag, common::ErrTag::Use);

  auto plain = Type("name", "web");
  ASSERT_TRUE(ParseCustomParamValue(*ctx_, *plain, "name"));
  EXPECT_FALSE(plain->IsEncrypt);
}

TEST_F(ProfileChoiceTest, ProfileChoiceFailureKeepsTheCauseTag) {
  // With no profile parameter typed, the resolver tries the current profile, and that load fails
  // for want of a configuration.
  WithoutConfiguration();
  auto p = Type("vpc_id", "custom.vpc");
  auto r = ParseCustomParamValue(*ctx_, *p, "vpc_id");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().GetErrorMessage(),
            "[USE_ERROR]" + common::GetMessageWithTwoParam("CUSTOM_PARAM_PARSE_ERROR", "vpc_id",
                                                           config::NoConfigExistError()));
}

TEST_F(ProfileChoiceTest, ShortProfileNameOnAFreeKeyApiIsAskedAbout) {
  struct Case {
    const char* answer;
    const char* chosen;
    const char* position;
  } cases[] = {{"a\n", "lab", "sys"}, {"b\n", "default", "api"}, {"c\n", "lab", "both"}};
  for (const auto& c : cases) {
    // A fresh context is needed per case: a profile chosen in the previous round would make the
    // chooser return at once.
    ctx_ = NewContext();
    WithProfiles({"default", "lab"});
    ctx_->Command->Service = "Conference";
    ctx_->Command->Operation = "CreateMeeting";
    auto p = Type("profile", "lab");
    Input(c.answer);
    ASSERT_TRUE(SetApiCustomProfile(*ctx_->Command, ctx_->InputParams, "profile")) << c.answer;
    EXPECT_EQ(Chosen(), c.chosen) << c.answer;
    EXPECT_EQ(p->ParamPosition, c.position) << c.answer;
  }
  // Elsewhere the short name is both, without a question.
  ctx_ = NewContext();
  WithProfiles({"default", "lab"});
  auto p = Type("profile", "lab");
  // With no input to read, any question would fail, so success shows that none was asked.
  Input("");
  ASSERT_TRUE(SetApiCustomProfile(*ctx_->Command, ctx_->InputParams, "profile"));
  EXPECT_EQ(Chosen(), "lab");
  EXPECT_EQ(p->ParamPosition, "both");
}

TEST_F(ProfileChoiceTest, SystemCommandsDropAShadowedShortForm) {
  WithProfiles({"default", "lab"});
  // The two forms name different profiles, which makes the winner visible.
  Type("profile", "default");
  Type("cli-profile", "lab");
  ASSERT_TRUE(GetSystemCommandCustomProfile(*ctx_->Command, ctx_->InputParams));
  EXPECT_EQ(Chosen(), "lab");
  EXPECT_FALSE(ctx_->InputParams.contains("profile"));
}

}  // namespace
}  // namespace orvex::model
