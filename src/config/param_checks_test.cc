/*
 * Tests the parameter checks by comparing whole error messages, built with the same message
 * functions the checks use, so the listed parameter names and their order are fixed too. The first
 * tests are tables of typed parameters with the expected outcome; the source profile test builds a
 * configuration in memory. Tests that depend on the edition switch it with SetStationForTest and
 * must put it back, since the override is shared by the whole process.
 */
#include "config/param_checks.h"

#include <gtest/gtest.h>

#include "common/messages.h"
#include "config/param_tables.h"
#include "config/testing_home.h"

namespace orvex::config {
namespace {

using testing::Params;

// Covers each side of the limits for access-key and profile. The mixed value has 22 + 9 + 34 = 65
// bytes but only 59 characters, so it would pass if characters were counted. region has no limit,
// so 1000 bytes are fine.
TEST(ParamChecksTest, LengthLimitsCountBytes) {
  struct Case {
    const char* name;
    std::string value;
    bool ok;
  } cases[] = {
      {"access-key", std::string(20, 'a'), true},  {"access-key", std::string(21, 'a'), false},
      {"profile", std::string(64, 'p'), true},     {"profile", std::string(65, 'p'), false},
      {"profile", std::string(22, 'x') + "\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97" + std::string(34, 'x'), false},
      {"region", std::string(1000, 'r'), true},
  };
  for (const auto& c : cases) {
    auto r = CheckParamLen(c.name, c.name, c.value);
    EXPECT_EQ(static_cast<bool>(r), c.ok) << c.name << " " << c.value.size();
  }
  // The limit is found by the short name while the message shows the name passed second.
  auto r = CheckParamLen("access-key", "cli-access-key", std::string(21, 'a'));
  EXPECT_EQ(r.error().errMessage, common::GetMessageWithTwoParam("CONFIGURE_PARAM_ERROR", "cli-access-key", "20"));
}

// A sign, leading zeros and "-0" are accepted because the parsed value counts, not the spelling.
// Empty text, a leading blank and a fraction fail in parsing yet give the range message.
TEST(ParamChecksTest, RetryCountIsAWholeNumberFromZeroToFive) {
  for (const char* ok : {"0", "5", "+5", "005", "-0"}) EXPECT_TRUE(CheckRetryCount("n", ok)) << ok;
  for (const char* bad : {"6", "-1", "1.5", "five", "", " 1"}) {
    auto r = CheckRetryCount("n", bad);
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error().errMessage, common::GetMessageWithTwoParam("PARAM_OUT_OF_RANGE_ERROR", "n", "Min.: 0; max.: 5"))
        << bad;
  }
}

// The expected names show the mixed spelling: typed parameters keep their form, missing ones
// appear in cli- form, and the token is listed only where it was typed.
TEST(ParamChecksTest, CredentialGroupsMustBeComplete) {
  struct Case {
    common::InputParams params;
    std::string names;
  } cases[] = {
      {Params({{"cli-access-key", "a"}}), "cli-access-key,cli-secret-key"},
      {Params({{"access-key", "a"}, {"security-token", "t"}}), "access-key,cli-secret-key,security-token"},
      {Params({{"cli-security-token", "t"}}), "cli-access-key,cli-secret-key,cli-security-token"},
  };
  for (const auto& c : cases) {
    auto r = AllParamForAkSkExist(c.params);
    ASSERT_FALSE(r) << c.names;
    EXPECT_EQ(r.error().errMessage, common::GetMessageWithOneParam("CONFIG_PARAM_MUST_COMBINE_ERROR", c.names));
  }
  // The two keys may be typed in different forms and still complete each other.
  EXPECT_TRUE(AllParamForAkSkExist(Params({{"access-key", "a"}, {"cli-secret-key", "b"}})));
  // A source profile does not replace the missing domain, but it does add its name to the message.
  EXPECT_EQ(AllParamForAgExist(Params({{"cli-agency-name", "n"}, {"cli-source-profile", "s"}})).error().errMessage,
            common::GetMessageWithOneParam(
                "CONFIG_PARAM_MUST_COMBINE_ERROR",
                "cli-agency-domain-id/cli-agency-domain-name,cli-agency-name,cli-source-profile"));
  EXPECT_TRUE(AllParamForAgExist(Params({{"cli-agency-name", "n"}, {"cli-agency-domain-name", "d"}})));
  EXPECT_FALSE(AllParamForSsoExist(Params({{"cli-sso-region", "r"}})));
}

// The same agency parameters give AssumeRole on "cn" and agency on "europe". The row with both
// access keys and SSO parameters ends as SSO, because that group is tried earlier. The row with
// mode AKSK and a token fails on the untouched access-key group before the token is looked at.
TEST(ParamChecksTest, NewProfileNeedsACompleteGroupAndGetsItsMode) {
  struct Case {
    const char* station;
    common::InputParams params;
    const char* mode;   // mode filed afterwards, "" for an error
    std::string error;  // the whole message of the error
  } cases[] = {
      {"cn", Params({{"cli-agency-name", "n"}, {"cli-agency-domain-id", "d"}, {"cli-source-profile", "s"}}),
       "AssumeRole", ""},
      {"europe", Params({{"cli-agency-name", "n"}, {"cli-agency-domain-id", "d"}, {"cli-source-profile", "s"}}),
       "agency", ""},
      {"cn", Params({{"access-key", "a"}, {"secret-key", "b"}, {"cli-sso-start-url", "u"}, {"cli-sso-region", "r"}}),
       "SSO", ""},
      {"cn", Params({{"X-Auth-Token", "t"}}), "token", ""},
      {"cn", Params({{"mode", "qvmAgency"}}), "qvmAgency", ""},
      {"cn", Params({{"cli-mode", "token"}}), "",
       common::GetMessageWithTwoParam("PROFILE_AUTH_MODE_PARAM_EMPTY_ERROR", "token", "cli-x-auth-token")},
      {"cn", Params({{"mode", "AKSK"}, {"X-Auth-Token", "t"}}), "",
       common::GetMessageWithTwoParam("PROFILE_AUTH_MODE_PARAM_EMPTY_ERROR", "AKSK", "cli-access-key,cli-secret-key")},
      {"cn", Params({{"cli-access-key", "a"}}), "",
       common::GetMessageWithOneParam("CONFIG_PARAM_MUST_COMBINE_ERROR", "cli-access-key,cli-secret-key")},
  };
  // The cases are not const because checkNewSet may add cli-mode to the parameters, which is then
  // read back below.
  for (auto& c : cases) {
    SetStationForTest(c.station);
    auto r = checkNewSet(c.params);
    if (*c.mode) {
      ASSERT_TRUE(r) << c.station << " " << c.mode << ": " << r.error().errMessage;
      EXPECT_EQ(ReservedParamValue(c.params, "mode"), c.mode) << c.station;
    } else {
      ASSERT_FALSE(r) << c.error;
      EXPECT_EQ(r.error().errMessage, c.error);
    }
  }
  SetStationForTest("cn");
  // A region belongs to no credential group, so nothing is filed and the same params can serve for
  // both editions. The lists differ because "cn" hides token and agency, while "europe" has
  // neither SSO nor AssumeRole.
  auto params = Params({{"cli-region", "r"}});
  EXPECT_EQ(checkNewSet(params).error().errMessage,
            common::GetMessageWithOneParam("CONFIG_AKSK_OR_TOKEN_MUST_ERROR", "[AKSK|SSO|AssumeRole]"));
  SetStationForTest("europe");
  EXPECT_EQ(checkNewSet(params).error().errMessage,
            common::GetMessageWithOneParam("CONFIG_AKSK_OR_TOKEN_MUST_ERROR", "[AKSK|token|agency]"));
  // Clears the override so that later tests run with the build's own edition.
  SetStationForTest("");
}

class SourceProfileTest : public testing::HomeTest {};

// Walks through the refusals in turn. "ok" is stored after "ag" and is therefore the current
// profile, which the call with empty parameters relies on.
TEST_F(SourceProfileTest, SourceMustExistAndNotBeAnAgencyOrItself) {
  Conf conf;
  // No configuration has been set yet, and the user is still told that the source profile does not
  // exist.
  auto none = SourceProfileValid(conf, {}, "src", nullptr);
  EXPECT_EQ(none.error().errMessage, common::GetMessageWithOneParam("CONFIG_PROFILE_NOT_EXIST_ERROR", "src"));
  auto c = createConfigurationByDea(util::Dea::Intl);
  conf.Configuration = std::make_shared<configuration>(std::move(*c));
  Profile ag("ag");
  ag.AuthMode = "agency";
  Profile ok("ok");
  ok.AuthMode = "qvmAgency";
  conf.Configuration->modifyAndSetCurrentProfile(ag);
  conf.Configuration->modifyAndSetCurrentProfile(ok);
  Profile out;
  // The edited profile "new" is not stored anywhere; only the source has to exist.
  EXPECT_TRUE(SourceProfileValid(conf, Params({{"cli-profile", "new"}}), "ok", &out));
  EXPECT_EQ(out.ProfileName, "ok");
  EXPECT_EQ(SourceProfileValid(conf, Params({{"profile", "ok"}}), "ok", nullptr).error().errMessage,
            common::GetMessageWithOneParam("SOURCE_PROFILE_CAN_NOT_BE_ITSELF_ERROR", "ok"));
  EXPECT_EQ(SourceProfileValid(conf, {}, "ok", nullptr).error().errMessage,
            common::GetMessageWithOneParam("SOURCE_PROFILE_CAN_NOT_BE_ITSELF_ERROR", "ok"));
  // Another profile is named as the target so that the self check passes and the mode check is
  // reached.
  EXPECT_EQ(SourceProfileValid(conf, Params({{"profile", "x"}}), "ag", nullptr).error().errMessage,
            common::GetMessageWithTwoParam("SOURCE_PROFILE_CAN_NOT_BE_AGENCY_MODE_ERROR", "agency", "ag"));
}

}  // namespace
}  // namespace orvex::config
