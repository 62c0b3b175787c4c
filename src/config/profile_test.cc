/*
 * Checks how Profile stores, reads back, validates and masks credentials and sign-on state. Values
 * go in through the setters or straight into the fields, and the tests then compare the stored
 * text, the getters' results, error messages and console output. Bound profiles share the
 * fixture's configuration through a pointer, so a test can change AuthEncrypt there and see the
 * effect in the profile. The table-driven tests build a new profile for each row, so one row's
 * values do not carry into the next.
 */
#include "config/profile.h"

#include <chrono>

#include <gtest/gtest.h>

#include "common/editions.h"
#include "common/messages.h"
#include "config/configuration.h"
#include "config/testing_home.h"
#include "util/base64.h"
#include "util/paths.h"

namespace orvex::config {
namespace {

// gtest builds a new fixture for each test, so a change to conf_ ends with the test that made it.
// Profiles hold the address of conf_, which is why it is a member and not a local of SetUp.
class ProfileTest : public testing::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    auto c = createConfigurationByDea(util::Dea::Intl);
    ASSERT_TRUE(c);
    conf_ = std::move(*c);
  }
  // Returning the profile by value is fine because it points at conf_, which outlives it. The
  // default name "p" matters: ValidityNamesWhatTheModeMisses expects it inside the messages.
  Profile Bound(std::string name = "p") {
    Profile p(std::move(name));
    p.SetConfiguration(&conf_);
    return p;
  }
  configuration conf_;
};

TEST_F(ProfileTest, CredentialsAreStoredEncryptedUnlessAuthEncryptIsExactlyFalse) {
  struct Case {
    const char* authEncrypt;
    bool plain;
  } cases[] = {{"true", false}, {"false", true}, {"False", false}, {"", false}};
  for (const auto& c : cases) {
    conf_.AuthEncrypt = c.authEncrypt;
    // Built after AuthEncrypt is set, so both setters below work under this row's setting.
    Profile p = Bound();
    ASSERT_TRUE(p.SetAkAndSk("ak", "sk", "abc", "def")) << c.authEncrypt;
    ASSERT_TRUE(p.SetToken("tok", "T")) << c.authEncrypt;
    EXPECT_EQ(p.AccessKeyId == "abc", c.plain) << c.authEncrypt;
    EXPECT_EQ(p.XAuthToken == "T", c.plain) << c.authEncrypt;
    if (!c.plain) {
      // An encrypted field holds Base64 text, so it has to decode. Plain "abc" is left out, as it
      // makes no promise to be Base64.
      EXPECT_TRUE(util::Base64Decode(p.AccessKeyId)) << c.authEncrypt;
    }
    // The getters return plain text in both modes: "abc" comes back whether the field holds "abc"
    // itself or its encrypted form. Callers therefore need not know how the value was stored.
    auto keys = p.GetAKSKSecToken();
    ASSERT_TRUE(keys) << c.authEncrypt;
    EXPECT_EQ(keys->Ak.view(), "abc") << c.authEncrypt;
    EXPECT_EQ(keys->Sk.view(), "def") << c.authEncrypt;
    EXPECT_EQ(p.GetToken()->view(), "T") << c.authEncrypt;
  }
}

TEST_F(ProfileTest, EmptyInputKeepsValuesExceptTheSecurityTokenWhichItClears) {
  Profile p = Bound();
  ASSERT_TRUE(p.SetAkAndSk("ak", "sk", "AK", "SK"));
  ASSERT_TRUE(p.SetSecToken("st", "ST"));
  ASSERT_TRUE(p.SetToken("tok", "TOK"));
  // The copy keeps the stored text, not the decrypted values. Comparing against it shows that an
  // empty input leaves the fields untouched, which a comparison of decrypted values could not tell
  // from storing the same secret again.
  const Profile before = p;
  ASSERT_TRUE(p.SetAkAndSk("ak", "sk", "", ""));
  ASSERT_TRUE(p.SetToken("tok", ""));
  EXPECT_EQ(p.AccessKeyId, before.AccessKeyId);
  EXPECT_EQ(p.SecretAccessKey, before.SecretAccessKey);
  EXPECT_EQ(p.XAuthToken, before.XAuthToken);
  ASSERT_TRUE(p.SetSecToken("st", ""));
  EXPECT_TRUE(p.SecurityToken.empty());
}

// The rows cover two stages of failure: "***" and "%%%" are not Base64 at all, while the secret
// key row decodes well and then fails to decrypt. Each row fills one field, so the error must name
// that field and the empty ones must pass without an error of their own.
TEST_F(ProfileTest, UnreadableStoredValuesNameTheParameter) {
  struct Case {
    std::string ak, sk, token;
    const char* param;
  } cases[] = {
      {"***", "", "", "cli-access-key"},
      {"", util::Base64Encode("garbage that will not authenticate"), "", "cli-secret-key"},
      {"", "", "%%%", "cli-security-token"},
  };
  for (const auto& c : cases) {
    Profile p = Bound();
    p.AccessKeyId = c.ak;
    p.SecretAccessKey = c.sk;
    p.SecurityToken = c.token;
    auto r = p.GetAKSKSecToken();
    ASSERT_FALSE(r) << c.param;
    EXPECT_EQ(r.error().errTag, common::ErrTag::Use) << c.param;
    // The second argument is empty because only the start of the message is compared here; the
    // cause follows it and is checked at the end of the test for one value.
    EXPECT_TRUE(r.error().errMessage.starts_with(common::GetMessageWithTwoParam("INVALID_PROFILE_VALUE_ERROR",
                                                                                c.param, "")))
        << r.error().errMessage;
  }
  Profile bad = Bound();
  bad.AccessKeyId = "***";
  auto r = bad.GetAKSKSecToken();
  EXPECT_NE(r.error().errMessage.find(common::GetMessageWithOneParam("CONFIG_TAMPER_ERROR", util::CliName)),
            std::string::npos);
}

TEST_F(ProfileTest, ReplacingADifferentStoredPairWarnsWithTheMaskedOldKey) {
  Profile p = Bound();
  // With this 20-character key the mask keeps the first three and last three characters, giving
  // ABC****RST.
  ASSERT_TRUE(p.SetAkAndSk("ak", "sk", "ABCDEFGHIJKLMNOPQRST", "SK"));
  ASSERT_TRUE(p.checkOldAkSk("ABCDEFGHIJKLMNOPQRST", "SK"));
  EXPECT_EQ(Output(), "");
  // The access key is the same and only the secret differs, which is enough for the warning. The
  // call still succeeds, because it warns and does not refuse.
  ASSERT_TRUE(p.checkOldAkSk("ABCDEFGHIJKLMNOPQRST", "OTHER"));
  EXPECT_EQ(Output(), common::GetMessageWithOneParam("AKSK_OVERWRITE_TIPS", "ABC****RST") + "\n");
  // Drops the warning just checked, so the last expectation sees only what the call with WarnMode
  // off prints.
  ClearOutput();
  common::WarnMode = false;
  ASSERT_TRUE(p.checkOldAkSk("X", "Y"));
  EXPECT_EQ(Output(), "");
}

// The answer is trimmed and its case ignored, so " Y " is a yes, but "yes" counts as a no. A no is
// not an error: it stores "false", even over an earlier "true". With no input to read the call
// fails and the old value stays. When ask is false, "true" is stored without a question. "TRUE" is
// refused even with a yes waiting, and an empty value leaves the field as it was.
TEST_F(ProfileTest, SkipSecureVerifyStoresTrueOnlyAfterAYes) {
  struct Case {
    const char* before;
    const char* value;
    bool ask;
    const char* answer;
    bool ok;
    const char* after;
  } cases[] = {
      {"false", "true", true, "y\n", true, "true"},
      {"false", "true", true, " Y \n", true, "true"},
      {"false", "true", true, "yes\n", true, "false"},
      {"true", "true", true, "n\n", true, "false"},
      {"false", "true", true, "", false, "false"},
      {"false", "true", false, "", true, "true"},
      {"true", "false", true, "", true, "false"},
      {"false", "TRUE", true, "y\n", false, "false"},
      {"true", "", true, "", true, "true"},
  };
  for (const auto& c : cases) {
    Profile p = Bound();
    p.SkipSecureVerify = c.before;
    Input(c.answer);
    common::YesFlag = true;  // -y never answers this question
    auto r = p.SetSkpSecureVerify("cli-skip-secure-verify", c.value, c.ask);
    EXPECT_EQ(static_cast<bool>(r), c.ok) << c.value << " " << c.answer;
    EXPECT_EQ(p.SkipSecureVerify, c.after) << c.value << " " << c.answer;
  }
}

// The rows sit on the limits: a project ID passes with 32 characters and fails with 31, a domain
// ID passes with 16 and fails with 15, and a retry count passes at 5, with a plus sign allowed,
// and fails at 6. Modes are case-sensitive. An empty project ID is accepted, and a read time-out
// must be a whole number.
TEST_F(ProfileTest, SettersCheckTheirValues) {
  struct Case {
    const char* field;
    const char* value;
    bool ok;
  } cases[] = {
      {"project", "0123456789abcdef0123456789abcdef", true},
      {"project", "0123456789abcdef0123456789abcde", false},
      {"project", "", true},
      {"domain", "0123456789abcdef", true},
      {"domain", "0123456789abcde", false},
      {"mode", "AKSK", true},
      {"mode", "aksk", false},
      {"mode", "token", true},
      {"retry", "+5", true},
      {"retry", "6", false},
      {"read", "30", true},
      {"read", "3.5", false},
  };
  for (const auto& c : cases) {
    Profile p = Bound();
    // A default Result is a success, so a row with a misspelt field name would call no setter and
    // still pass if it expects true. A new field needs its own line below.
    common::Result<void> r;
    const std::string f = c.field;
    if (f == "project") r = p.SetProjectId("cli-project-id", c.value);
    if (f == "domain") r = p.SetDomainId("cli-domain-id", c.value);
    if (f == "mode") r = p.SetAuthMode("cli-mode", c.value);
    if (f == "retry") r = p.SetRetryCount("cli-retry-count", c.value);
    if (f == "read") r = p.setReadTimeout("cli-read-timeout", c.value);
    EXPECT_EQ(static_cast<bool>(r), c.ok) << c.field << "=" << c.value;
  }
  Profile p = Bound();
  auto mode = p.SetAuthMode("mode", "aksk");
  // "token" passes the setter in the table above, yet this message does not list it. The text is
  // fixed and is not a full list of accepted modes.
  EXPECT_EQ(mode.error().errMessage, common::GetMessageWithTwoParam("CONFIG_ENUM_UNSUPPORT_ERROR", "mode",
                                                                    "[AKSK|qvmAgency|SSO|AssumeRole]"));
  auto id = p.SetProjectId("project-id", "short");
  EXPECT_EQ(id.error().errMessage,
            common::GetMessageWithTwoParam("PARAM_REQUIRED_UNVALID_ERROR", "project-id",
                                           common::GetSupportUrl(common::docConfigure, Station())));
  // An empty time-out fills in the default of 10 on a new profile but does not replace a value
  // already set, as the 30 below shows.
  ASSERT_TRUE(p.setReadTimeout("r", ""));
  EXPECT_EQ(p.ReadTimeout, 10);
  p.ReadTimeout = 30;
  ASSERT_TRUE(p.setReadTimeout("r", ""));
  EXPECT_EQ(p.ReadTimeout, 30);
}

TEST_F(ProfileTest, ValidityNamesWhatTheModeMisses) {
  const std::string cli = util::CliName;
  // Builds the expected text for a mode with missing parameters. Commas separate the parameters
  // and a slash joins alternatives, so the agency domain may be given by ID or by name.
  auto modeEmpty = [](const char* mode, const char* params) {
    return common::GetMessageWithThreeParam("SPECIFIED_PROFILE_AUTH_MODE_PARAM_EMPTY_ERROR", "p", mode, params);
  };
  struct Case {
    std::function<void(Profile&)> setup;
    std::string error;  // "" = valid
  } cases[] = {
      {[](Profile& p) { p.AuthMode = "AKSK"; }, modeEmpty("AKSK", "cli-access-key,cli-secret-key")},
      {[](Profile& p) { p.AuthMode = "AKSK"; p.AccessKeyId = "a"; p.SecretAccessKey = "b"; }, ""},
      {[](Profile& p) { p.AuthMode = "token"; }, modeEmpty("token", "cli-x-auth-token")},
      {[](Profile& p) { p.AuthMode = "SSO"; }, modeEmpty("SSO", "cli-sso-start-url,cli-sso-region")},
      {[](Profile& p) { p.AuthMode = "qvmAgency"; }, ""},
      {[](Profile& p) { p.AuthMode = "agency"; p.AgencyName = "n"; p.SourceProfile = "s"; },
       common::GetMessageWithOneParam(
           "AGENCY_PARAM_MISSED_ERROR", modeEmpty("agency", "cli-agency-domain-id/cli-agency-domain-name,cli-agency-name"))},
      {[](Profile& p) { p.AuthMode = "AssumeRole"; p.AgencyName = "n"; p.AgencyDomainId = "d"; },
       common::GetMessageWithOneParam("AGENCY_PARAM_MISSED_ERROR", modeEmpty("AssumeRole", "cli-source-profile"))},
      {[](Profile& p) { p.AuthMode = "aksk"; },
       common::GetMessageWithTwoParam("CONFIG_ENUM_UNSUPPORT_ERROR", "cli-mode", "[AKSK|qvmAgency|SSO|AssumeRole]")},
      {[](Profile&) {}, common::GetMessageWithThreeParam("CONFIG_PROFILE_INVALID_ERROR", "p", cli, "p")},
  };
  // The agency rows show the order of the checks: without a domain the message names the domain
  // and name together, though the name is set; once both are there, only the missing source
  // profile is named. qvmAgency needs no parameter, and a profile with neither mode nor
  // credentials gets a message of its own.
  for (size_t i = 0; i < std::size(cases); ++i) {
    Profile p = Bound();
    cases[i].setup(p);
    auto r = p.IsValid();
    if (cases[i].error.empty()) {
      EXPECT_TRUE(r) << "case " << i;
    } else {
      // ASSERT is needed here, since the error is read next and a successful result has none.
      ASSERT_FALSE(r) << "case " << i;
      EXPECT_EQ(r.error().errMessage, cases[i].error) << "case " << i;
      EXPECT_EQ(r.error().errTag, common::ErrTag::Use) << "case " << i;
    }
  }
}

TEST_F(ProfileTest, DisplayCopyMasksEverySecret) {
  Profile p = Bound();
  ASSERT_TRUE(p.SetAkAndSk("ak", "sk", "ABCDEFGHIJ", "SECRET"));
  ASSERT_TRUE(p.SetSecToken("st", "ST"));
  ASSERT_TRUE(p.SetToken("t", "TOK"));
  // The custom value is encrypted first and stored with its flag set, as a profile holds it, so
  // the display copy meets a real secret.
  auto enc = p.SetEncryptCustomValue("c", "hidden");
  p.CustomParam = Customs{{"c", {*enc, true}}};
  p.SsoAuth = SsoAuth{};
  p.SsoAuth->ClientIdAndSecret = ClientIdAndSecret{"id", "sec", "99999999999"};
  // The expiry is text holding seconds since the epoch; "0" is chosen because its display form is
  // easy to know.
  ASSERT_TRUE(p.SetAccessTokenResult(AccessTokenResult{"ACCESS", "0"}));
  ASSERT_TRUE(p.SetStsToken("A", "B", "1", "C"));
  // The expiry is shown in local time, so the zone is fixed to make the expected text the same on
  // any machine. tzset makes the C library take up the changed variable.
  setenv("TZ", "UTC", 1);
  tzset();
  // This changes p itself, so it belongs on a copy made for display. Some secrets are masked,
  // while custom parameters, the client registration and the STS token are removed outright.
  ASSERT_TRUE(p.purifyAuthValue());
  EXPECT_EQ(p.AccessKeyId, "ABC****HIJ");
  EXPECT_EQ(p.SecretAccessKey, "****");
  EXPECT_EQ(p.SecurityToken, "****");
  EXPECT_EQ(p.XAuthToken, "****");
  EXPECT_FALSE(p.CustomParam);
  ASSERT_TRUE(p.SsoAuth);
  EXPECT_FALSE(p.SsoAuth->ClientIdAndSecret);
  EXPECT_FALSE(p.SsoAuth->StsToken);
  EXPECT_EQ(p.SsoAuth->AccessTokenResult->AccessToken, "****");
  EXPECT_EQ(p.SsoAuth->AccessTokenResult->ExpiresAt, "1970-01-01 00:00:00");

  // The setter takes "soon" without complaint; only turning it into a date for display fails. The
  // error names the profile, hence the different name "b".
  Profile badExpiry = Bound("b");
  ASSERT_TRUE(badExpiry.SetAccessTokenResult(AccessTokenResult{"", "soon"}));
  auto r = badExpiry.purifyAuthValue();
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().errMessage.find(
                common::GetMessageWithTwoParam("ACCESS_TOKEN_EXPIRES_AT_WRONG_ERROR", util::CliName, "b")),
            std::string::npos);
  Profile noToken = Bound();
  // Sign-on state without an access token result leaves nothing to show, so the whole member is
  // dropped. In the first profile it stayed because a token result was present.
  noToken.SsoAuth = SsoAuth{};
  ASSERT_TRUE(noToken.purifyAuthValue());
  EXPECT_FALSE(noToken.SsoAuth);
}

TEST_F(ProfileTest, SingleSignOnStateAndItsReset) {
  // A fixed time makes the margin exact: a registration must outlast now by more than 300 seconds,
  // so 301 passes and 300 does not. An expiry that is no number or an empty client ID also makes
  // it invalid.
  const long long now = 1'700'000'000;
  EXPECT_TRUE(IsClientIdAndSecretValid(ClientIdAndSecret{"i", "s", std::to_string(now + 301)}, now));
  EXPECT_FALSE(IsClientIdAndSecretValid(ClientIdAndSecret{"i", "s", std::to_string(now + 300)}, now));
  EXPECT_FALSE(IsClientIdAndSecretValid(ClientIdAndSecret{"i", "s", "later"}, now));
  EXPECT_FALSE(IsClientIdAndSecretValid(ClientIdAndSecret{"", "s", std::to_string(now + 900)}, now));
  EXPECT_FALSE(IsClientIdAndSecretValid(std::nullopt, now));

  Profile p = Bound();
  // Four empty values create no sign-on state on a new profile, and further down they leave a
  // stored STS token as it is.
  ASSERT_TRUE(p.SetStsToken("", "", "", ""));
  EXPECT_FALSE(p.SsoAuth);
  ASSERT_TRUE(p.SetAccessTokenResult(AccessTokenResult{"", "42"}));
  EXPECT_EQ(p.SsoAuth->AccessTokenResult->ExpiresAt, "42");
  EXPECT_TRUE(p.SsoAuth->AccessTokenResult->AccessToken.empty());
  ASSERT_TRUE(p.SetStsToken("A", "B", "9", "C"));
  ASSERT_TRUE(p.SetStsToken("", "", "", ""));
  auto sts = p.GetStsToken();
  ASSERT_TRUE(sts);
  EXPECT_EQ(sts->Sk.view(), "B");

  // ResetSsoAllAuth takes no time argument and goes by the real clock, so the expiries must be
  // relative to it. 3600 seconds ahead is well beyond the 300-second margin and 10 is well inside
  // it.
  const long long wallNow =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  p.SsoAuth->ClientIdAndSecret = ClientIdAndSecret{"i", "s", std::to_string(wallNow + 3600)};
  p.SsoAuth->AccountId = "acc";
  p.ResetSsoAllAuth();
  ASSERT_TRUE(p.SsoAuth);
  EXPECT_TRUE(p.SsoAuth->ClientIdAndSecret);
  EXPECT_FALSE(p.SsoAuth->AccessTokenResult);
  EXPECT_FALSE(p.SsoAuth->StsToken);
  EXPECT_TRUE(p.SsoAuth->AccountId.empty());
  p.SsoAuth->ClientIdAndSecret->ExpiresAt = std::to_string(wallNow + 10);
  // With the registration too close to its expiry nothing is worth keeping, so the reset removes
  // SsoAuth as a whole.
  p.ResetSsoAllAuth();
  EXPECT_FALSE(p.SsoAuth);
}

TEST_F(ProfileTest, PrivateKeyMaterialForTemporaryProfiles) {
  // Not bound to conf_: SetKeyAndNonceByDea gives this profile its own key material, and the
  // setters can encrypt without a configuration from outside.
  Profile p("temp");
  ASSERT_TRUE(p.SetKeyAndNonceByDea(util::Dea::Gm, "true"));
  ASSERT_TRUE(p.SetAkAndSk("ak", "sk", "TMPAK", "TMPSK"));
  EXPECT_NE(p.AccessKeyId, "TMPAK");
  Profile copy = p;  // the copy keeps the private key material alive
  p = Profile();
  auto keys = copy.GetAKSKSecToken();
  ASSERT_TRUE(keys);
  EXPECT_EQ(keys->Ak.view(), "TMPAK");
  EXPECT_EQ(copy.GetConfiguration()->Crypter.size(), 16u);
}

}  // namespace
}  // namespace orvex::config
