/*
 * Runs the configure operations against real files in a test home and judges them by the printed
 * text and by what a fresh load finds on disk. Most tests build their starting state with earlier
 * set commands, clear the captured output, run the operation of interest and then reload. Answers
 * to questions are queued as input before the call that reads them. Flags, environment variables
 * and files are shared by the steps of a test, so the order of the steps matters.
 */
#include "config/configure_ops.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "config/config_json.h"
#include "config/testing_home.h"
#include "util/paths.h"

namespace orvex::config {
namespace {

using testing::Params;

class ConfigureOpsTest : public testing::HomeTest {
 protected:
  // Reads the files anew on each call, so an expectation on its result proves what was saved, not
  // what an earlier Conf still holds in memory.
  Conf Load() {
    Conf conf;
    conf.GetLocalConfiguration();
    return conf;
  }
  // Stands for one whole command: load, then change and save. The parameters are taken by value
  // because SetConfigure wants a reference it may modify.
  void Set(common::InputParams params) {
    Conf conf = Load();
    SetConfigure(conf, params);
  }
  // The complete output of a successful set. Comparing for equality therefore also proves that no
  // warning or question was printed.
  std::string Success() { return common::GetMessage("CONFIG_SET_SUCCESS") + "\n"; }
};

TEST_F(ConfigureOpsTest, SetCreatesTheConfigurationAndTheProfile) {
  // Mixes "cli-access-key" with plain "secret-key" to show that the prefix is optional. No
  // profile, mode or timeout is given, so the name "default", the mode AKSK and the timeouts 10
  // and 5 expected below are filled in by the command.
  Set(Params({{"cli-access-key", "AK123456"}, {"secret-key", "SK"}, {"region", "r1"}}));
  EXPECT_EQ(Output(), Success());
  Conf conf = Load();
  ASSERT_FALSE(conf.GetErr);
  ASSERT_EQ(conf.Configuration->Profiles.size(), 1u);
  const Profile& p = conf.Configuration->Profiles[0];
  EXPECT_EQ(p.ProfileName, "default");
  EXPECT_EQ(p.AuthMode, "AKSK");
  EXPECT_EQ(p.Region, "r1");
  EXPECT_EQ(p.ReadTimeout, 10);
  EXPECT_EQ(p.ConnectTimeout, 5);
  EXPECT_EQ(conf.Configuration->CurrentProfile, "default");
}

TEST_F(ConfigureOpsTest, GlobalSettingsAloneChangeNoProfile) {
  Set(Params({{"cli-access-key", "AK"}, {"cli-secret-key", "SK"}}));
  ClearOutput();
  // Names no profile and carries only global settings, so the profile count has to stay at 1.
  Set(Params({{"cli-lang", "cn"}, {"cli-warning", "false"}}));
  Conf conf = Load();
  EXPECT_EQ(conf.Configuration->Language, "cn");
  EXPECT_EQ(conf.Configuration->Warning, "false");
  EXPECT_EQ(conf.Configuration->Profiles.size(), 1u);
}

// A failing step leaves config.json exactly as it was, however far the
// in-memory changes had gone.
TEST_F(ConfigureOpsTest, AnyRefusedStepWritesNothing) {
  // Leaves two profiles: "default" with keys and "tok" with a token. The cases need both, since a
  // domain id is refused for a token profile and accepted for one with keys.
  Set(Params({{"cli-access-key", "AK"}, {"cli-secret-key", "SK"}}));
  Set(Params({{"cli-profile", "tok"}, {"cli-x-auth-token", "T"}}));
  const std::string before = Read(util::ConfigFilePath);
  // Most cases pair a part that would succeed alone with one that fails, such as a valid language
  // with a profile that cannot be created for lack of credentials. Where error is empty, only the
  // "[USE_ERROR]" prefix and the unchanged file are checked.
  struct Case {
    common::InputParams params;
    std::string error;
  } cases[] = {
      {Params({{"cli-lang", "en"}, {"cli-profile", "missing"}}),
       common::GetMessageWithOneParam("CONFIG_AKSK_OR_TOKEN_MUST_ERROR", "[AKSK|SSO|AssumeRole]")},
      {Params({{"cli-auth-encrypt", "false"}, {"cli-profile", "tok"}, {"cli-domain-id", "0123456789abcdef"}}),
       common::GetMessageWithTwoParam("CONFIG_NOT_AKSK_DOMAINID_ERROR", "cli-domain-id", "token")},
      {Params({{"cli-local-dea", "gm"}, {"cli-profile", "tok"}, {"cli-project-id", "short"}}), ""},
      {Params({{"cli-profile", "default"}, {"cli-read-timeout", "soon"}}),
       common::GetMessageWithOneParam("PARAMETER_CONVERSION_ERROR", "cli-read-timeout")},
      {Params({{"cli-profile", "default"}, {"cli-mode", "nomode"}}), ""},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    ClearOutput();
    Set(cases[i].params);
    EXPECT_TRUE(Output().starts_with("[USE_ERROR]")) << "case " << i << ": " << Output();
    if (!cases[i].error.empty()) {
      EXPECT_EQ(Output(), "[USE_ERROR]" + cases[i].error + "\n") << "case " << i;
    }
    // Compares the raw bytes, so even a rewrite with the same settings in another form would fail.
    EXPECT_EQ(Read(util::ConfigFilePath), before) << "case " << i;
  }
}

TEST_F(ConfigureOpsTest, DomainIdNeedsAksk_ModeIsSetFirst) {
  Set(Params({{"cli-profile", "tok"}, {"cli-x-auth-token", "T"}}));
  ClearOutput();
  // The same domain id is refused for a token profile in the test above. It passes here because
  // the mode in the same command has already turned "tok" into an AKSK profile by the time the id
  // is checked.
  Set(Params({{"cli-profile", "tok"}, {"cli-mode", "AKSK"}, {"cli-domain-id", "0123456789abcdef"}}));
  EXPECT_EQ(Output(), Success());
  EXPECT_EQ(Load().Configuration->Profiles[0].DomainId, "0123456789abcdef");
}

TEST_F(ConfigureOpsTest, NewKeysClearAnOldSecurityTokenAndWarn) {
  Set(Params({{"cli-access-key", "AKFIRST12"}, {"cli-secret-key", "SK"}, {"cli-security-token", "ST"}}));
  ClearOutput();
  Set(Params({{"cli-access-key", "AKSECOND"}, {"cli-secret-key", "SK2"}}));
  // The warning names the replaced key, not the new one, in masked form: "AKFIRST12" keeps its
  // first three and last three characters and becomes "AKF****T12". It is printed ahead of the
  // success line.
  EXPECT_EQ(Output(), common::GetMessageWithOneParam("AKSK_OVERWRITE_TIPS", "AKF****T12") + "\n" + Success());
  EXPECT_TRUE(Load().Configuration->Profiles[0].SecurityToken.empty());
}

TEST_F(ConfigureOpsTest, SkipVerifyTrueIsStoredOnlyAfterAYes) {
  Set(Params({{"cli-access-key", "AK"}, {"cli-secret-key", "SK"}}));
  // The refusal runs first, so the "true" found in the second round can only come from the yes and
  // not from an earlier round.
  for (auto [answer, stored] : {std::pair{"n\n", "false"}, std::pair{"y\n", "true"}}) {
    Input(answer);
    Set(Params({{"cli-skip-secure-verify", "true"}}));
    EXPECT_EQ(Load().Configuration->Profiles[0].SkipSecureVerify, stored) << answer;
  }
}

TEST_F(ConfigureOpsTest, ShowAndListMaskSecrets) {
  Set(Params({{"cli-access-key", "AKVISIBLE1234"}, {"cli-secret-key", "SKNEVERSHOWN"}, {"cli-security-token", "ST9"}}));
  Conf conf = Load();
  // Set up straight in the loaded record: one plain custom value and, below, one encrypted one, so
  // that both display paths are covered.
  conf.Configuration->Profiles[0].CustomParam = Customs{{"plain", {"v", false}}};
  // Returns the encrypted text without storing it. The next line stores it with the flag true,
  // which marks the value as encrypted and makes the display mask it.
  auto enc = conf.Configuration->Profiles[0].SetEncryptCustomValue("s", "HIDDENVALUE");
  (*conf.Configuration->Profiles[0].CustomParam)["s"] = {*enc, true};
  ASSERT_TRUE(saveConfiguration(*conf.Configuration));
  // Reloaded so that the display works from what was read back from disk, not from the values just
  // assigned.
  conf = Load();
  std::ostringstream show, list, custom, listCustom;
  ShowConfigure(conf, {}, show);
  ListConfigure(conf, {}, list);
  // The four outputs cover show and list, each with and without custom parameters. The option is
  // given once as "cli-custom" and once as "custom", and both spellings have to work.
  ShowConfigure(conf, Params({{"cli-custom", "true"}}), custom);
  ListConfigure(conf, Params({{"custom", "true"}}), listCustom);
  for (const std::string& text : {show.str(), list.str(), custom.str(), listCustom.str()}) {
    EXPECT_EQ(text.find("SKNEVERSHOWN"), std::string::npos) << text;
    EXPECT_EQ(text.find("HIDDENVALUE"), std::string::npos) << text;
    EXPECT_EQ(text.find("AKVISIBLE1234"), std::string::npos) << text;
  }
  auto shown = ParseJson(show.str());
  ASSERT_TRUE(shown);
  // An access key keeps three characters at each end, so "AKVISIBLE1234" shows as "AKV****234".
  // The secret key and the security token show no character at all.
  EXPECT_EQ((*shown)["accessKeyId"], "AKV****234");
  EXPECT_EQ((*shown)["secretAccessKey"], "****");
  EXPECT_EQ((*shown)["securityToken"], "****");
  EXPECT_FALSE(shown->contains("customParam"));
  auto listed = ParseJson(list.str());
  ASSERT_TRUE(listed);
  // The material used for encryption is left out of the listing altogether instead of being
  // masked.
  for (const char* hidden : {"crypter", "nonce", "cryptKey"}) EXPECT_FALSE(listed->contains(hidden)) << hidden;
  EXPECT_EQ((*listed)["localDea"], "intl");  // the build's edition offers the choice
  auto customs = ParseJson(custom.str());
  EXPECT_EQ((*customs)["s"]["value"], "****");
  EXPECT_EQ((*customs)["plain"]["value"], "v");
  auto all = ParseJson(listCustom.str());
  EXPECT_EQ((*all)["current"], "default");
  EXPECT_EQ((*all)["profiles"][0]["custom"]["s"]["value"], "****");
  // Nothing on disk changed.
  Conf again = Load();
  // Still the encrypted text from above, so the masking did not reach the stored value.
  EXPECT_EQ(again.Configuration->Profiles[0].CustomParam->at("s").Value, *enc);
}

// Profiles of several kinds masked in turn into one display copy: each shows
// only its own values, the loaded records stay as they were, and a profile
// that cannot be masked leaves nothing printed but the error.
TEST_F(ConfigureOpsTest, ListMasksEachProfileOnItsOwn) {
  Set(Params({{"cli-profile", "sso"}, {"cli-mode", "SSO"}, {"cli-sso-start-url", "https://start.example/"},
              {"cli-sso-region", "r1"}}));
  Set(Params({{"cli-profile", "keys"}, {"cli-access-key", "AKFIRST1234"}, {"cli-secret-key", "SKHIDDEN"},
              {"cli-security-token", "STHIDDEN"}}));
  Set(Params({{"cli-profile", "bare"}, {"cli-mode", "qvmAgency"}}));
  Conf conf = Load();
  ASSERT_FALSE(conf.GetErr);
  // Refers into the loaded vector and is used again near the end of the test, so nothing in
  // between may add or remove profiles. The cast is needed because the index is signed.
  Profile& sso = conf.Configuration->Profiles[static_cast<size_t>(conf.Configuration->getProfileIndex("sso"))];
  ASSERT_TRUE(sso.SetAccessTokenResult(AccessTokenResult{"TOKENHIDDEN", "0"}));
  // Fixes the time zone, so that the expiry "0" shows as "1970-01-01 00:00:00" on every machine.
  // tzset makes the C library pick up the change.
  setenv("TZ", "UTC", 1);
  tzset();
  // A copy taken before any listing, compared field by field afterwards to catch masking done in
  // the loaded records themselves.
  const std::vector<Profile> before = conf.Configuration->Profiles;

  std::ostringstream first, second;
  ListConfigure(conf, {}, first);
  // A second listing from the same Conf must match the first. Had the first one altered the loaded
  // data, this one would start from masked values.
  ListConfigure(conf, {}, second);
  EXPECT_EQ(first.str(), second.str());
  for (const char* hidden : {"SKHIDDEN", "STHIDDEN", "TOKENHIDDEN", "AKFIRST1234"}) {
    EXPECT_EQ(first.str().find(hidden), std::string::npos) << hidden;
  }
  auto listed = ParseJson(first.str());
  ASSERT_TRUE(listed) << first.str();
  const struct {
    const char* name;
    const char* accessKeyId;
    bool tokenShown;
  } cases[] = {{"sso", "", true}, {"keys", "AKF****234", false}, {"bare", "", false}};
  // Looks profiles up by name, so the test does not depend on their order in the listing.
  for (const auto& c : cases) {
    const auto& profiles = (*listed)["profiles"];
    auto it = std::find_if(profiles.begin(), profiles.end(), [&](const auto& p) { return p["name"] == c.name; });
    ASSERT_NE(it, profiles.end()) << c.name;
    EXPECT_EQ((*it)["accessKeyId"], c.accessKeyId) << c.name;
    // Tests the first character of the expected key: a profile without a key must show an empty
    // secret, not "****", which would suggest that one is set.
    EXPECT_EQ((*it)["secretAccessKey"], std::string(*c.accessKeyId ? "****" : "")) << c.name;
    EXPECT_EQ(it->contains("ssoAuth"), c.tokenShown) << c.name;
    if (c.tokenShown) {
      EXPECT_EQ((*it)["ssoAuth"]["accessTokenResult"]["accessToken"], "****");
      EXPECT_EQ((*it)["ssoAuth"]["accessTokenResult"]["expiresAt"], "1970-01-01 00:00:00");
    }
  }
  ASSERT_EQ(conf.Configuration->Profiles.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(conf.Configuration->Profiles[i].AccessKeyId, before[i].AccessKeyId) << i;
    EXPECT_EQ(conf.Configuration->Profiles[i].SsoAuth.has_value(), before[i].SsoAuth.has_value()) << i;
  }
  // The listing leaves this field out of its output, but the loaded configuration must keep it, or
  // a later save from the same Conf would lose it.
  EXPECT_FALSE(conf.Configuration->Crypter.empty());

  // Spoils only the loaded record: "soon" cannot be read as a time, so masking this profile fails.
  // The other two could still be shown, yet the stream must stay empty.
  sso.SsoAuth->AccessTokenResult->ExpiresAt = "soon";
  ClearOutput();
  std::ostringstream failed;
  ListConfigure(conf, {}, failed);
  EXPECT_EQ(failed.str(), "");
  EXPECT_NE(Output().find(common::GetMessageWithTwoParam("ACCESS_TOKEN_EXPIRES_AT_WRONG_ERROR", util::CliName, "sso")),
            std::string::npos)
      << Output();
}

TEST_F(ConfigureOpsTest, ShowReportsMissingProfiles) {
  // A language alone creates a configuration without profiles, which is the state the errors below
  // need.
  Set(Params({{"cli-lang", "en"}}));
  Conf conf = Load();
  std::ostringstream w;
  ClearOutput();
  ShowConfigure(conf, {}, w);
  EXPECT_EQ(Output(), "[USE_ERROR]" + common::GetMessageWithOneParam("CONFIG_PROFILES_NOT_EXIST_ERROR", util::CliName) + "\n");
  ClearOutput();
  // A named profile gets an error with its name, unlike the call without a name above, which
  // reports that there are no profiles at all.
  ShowConfigure(conf, Params({{"cli-profile", "x"}}), w);
  EXPECT_EQ(Output(), "[USE_ERROR]" + common::GetMessageWithOneParam("CONFIG_PROFILE_NOT_EXIST_ERROR", "x") + "\n");
  ClearOutput();
  ListConfigure(conf, Params({{"cli-custom", "true"}}), w);
  // All three calls share w, so this also proves that the two failed shows wrote nothing to the
  // stream.
  EXPECT_EQ(w.str(), "{}\n");
  Conf none;
  // The load error is set by hand. CheckConfigureFormat has to print it as it stands and not look
  // for a configuration.
  none.GetErr = common::UseTagError(NoConfigExistError());
  ClearOutput();
  CheckConfigureFormat(none);
  EXPECT_EQ(Output(), "[USE_ERROR]" + NoConfigExistError() + "\n");
}

TEST_F(ConfigureOpsTest, DeleteMovesTheCurrentProfileAndKeepsOrder) {
  // Each set makes its profile current, so "c" is current after the loop.
  for (const char* name : {"a", "b", "c"}) {
    Set(common::InputParams{{"cli-profile", common::MakeInputParam(name)},
                            {"cli-mode", common::MakeInputParam("qvmAgency")}});
  }
  Set(Params({{"cli-profile", "a"}}));  // makes "a" current
  ClearOutput();
  Conf conf = Load();
  DeleteConfigure(conf, Params({{"cli-profile", "a"}}));
  // The message names the deleted profile and its successor: with "a" gone from a, b, c, the first
  // one left, "b", becomes current.
  EXPECT_EQ(Output(), common::GetMessageWithTwoParam("CONFIG_SPECIFIED_PROFILE_DELETE_SUCCESS", "a", "b") + "\n");
  conf = Load();
  EXPECT_EQ(conf.Configuration->CurrentProfile, "b");
  ASSERT_EQ(conf.Configuration->Profiles.size(), 2u);
  EXPECT_EQ(conf.Configuration->Profiles[1].ProfileName, "c");
  ClearOutput();
  DeleteConfigure(conf, Params({{"profile", "c"}}));
  // Works on the same Conf as the line above, so it relies on what that deletion left in memory.
  // "b" is the last profile, which is why the message has no successor to name.
  DeleteConfigure(conf, Params({{"profile", "b"}}));
  EXPECT_TRUE(Output().ends_with(common::GetMessageWithOneParam("CONFIG_PROFILE_DELETE_SUCCESS", "b") + "\n"));
  conf = Load();
  EXPECT_TRUE(conf.Configuration->CurrentProfile.empty());
  // With no profile left, the key is absent from the file and not merely empty.
  EXPECT_EQ(Read(util::ConfigFilePath).find("\"current\""), std::string::npos);
  ClearOutput();
  DeleteConfigure(conf, {});
  EXPECT_EQ(Output(),
            "[USE_ERROR]" + common::GetMessageWithOneParam("PARAM_REQUIRED_MISSING_ERROR", "cli-profile") + "\n");
}

TEST_F(ConfigureOpsTest, DeleteOfCustomParametersKeepsTheProfile) {
  Set(Params({{"cli-access-key", "AK"}, {"cli-secret-key", "SK"}}));
  Conf conf = Load();
  conf.Configuration->Profiles[0].CustomParam = Customs{{"a", {"1", false}}, {"b", {"2", false}}};
  ASSERT_TRUE(saveConfiguration(*conf.Configuration));
  conf = Load();
  ClearOutput();
  // With a custom key given, the command removes that parameter and not the profile: of "a" and
  // "b", one remains.
  DeleteConfigure(conf, Params({{"cli-profile", "default"}, {"cli-custom-key", "a"}}));
  EXPECT_EQ(Load().Configuration->Profiles[0].CustomParam->size(), 1u);
  // An unknown key is an error that names both the profile and the key.
  DeleteConfigure(conf, Params({{"cli-profile", "default"}, {"cli-custom-key", "zz"}}));
  EXPECT_TRUE(Output().ends_with("[USE_ERROR]" +
                                 common::GetMessageWithTwoParam("CUSTOM_PARAM_NOT_EXIST_IN_PROFILE_ERROR", "default", "zz") +
                                 "\n"));
  DeleteConfigure(conf, Params({{"cli-profile", "default"}, {"cli-custom-key", ""}}));
  EXPECT_EQ(Read(util::ConfigFilePath).find("customParam"), std::string::npos);
  EXPECT_EQ(Load().Configuration->Profiles.size(), 1u);
}

TEST_F(ConfigureOpsTest, ClearAsksAndRemovesEverything) {
  Set(Params({{"cli-access-key", "AK"}, {"cli-secret-key", "SK"}}));
  Input("n\n");
  ClearAllConfigure();
  EXPECT_TRUE(std::filesystem::exists(util::ConfigFilePath));
  Input("");
  ClearOutput();
  ClearAllConfigure();
  EXPECT_TRUE(Output().ends_with("[USE_ERROR]" + common::GetMessage("INVALID_PARAMETER") + "\n")) << Output();
  EXPECT_TRUE(std::filesystem::exists(util::ConfigFilePath));
  common::YesFlag = true;  // -y does not answer this question
  // An uppercase answer counts as a yes too.
  Input("Y\n");
  ClearOutput();
  ClearAllConfigure();
  EXPECT_TRUE(Output().ends_with(common::GetMessage("CONFIGURE_DELETE_SUCCESS") + "\n"));
  for (const auto& p : {util::ConfigFilePath, util::CipherFilePath, util::RootDirPath}) {
    EXPECT_FALSE(std::filesystem::exists(p)) << p;
  }
  ClearOutput();
  // With all three paths gone, the command prints a tip and asks nothing.
  ClearAllConfigure();
  EXPECT_EQ(Output(), common::GetMessage("NO_CONFIGURE_TO_CLEAR_TIPS") + "\n");
}

TEST_F(ConfigureOpsTest, InitDialogueWritesOneDefaultProfile) {
  // One line for each prompt: access key, secret key twice, region.
  Input("AKINIT\nSKINIT\nSKINIT\nr9\n");
  InitConfigure();
  Conf conf = Load();
  ASSERT_FALSE(conf.GetErr) << Output();
  ASSERT_EQ(conf.Configuration->Profiles.size(), 1u);
  const Profile& p = conf.Configuration->Profiles[0];
  EXPECT_EQ(p.ProfileName, "default");
  EXPECT_EQ(p.Region, "r9");
  auto keys = p.GetAKSKSecToken();
  EXPECT_EQ(keys->Ak.view(), "AKINIT");
  EXPECT_EQ(keys->Sk.view(), "SKINIT");
  EXPECT_NE(Output().find(common::GetMessage("CONFIG_INIT_SUCCESS")), std::string::npos);
  // The secret must not appear anywhere in the output, neither echoed nor quoted in a message.
  EXPECT_EQ(Output().find("SKINIT"), std::string::npos);
}

TEST_F(ConfigureOpsTest, InitRetriesOnceAndStopsOnEndOfInput) {
  // Each input is traced by its lines. In the first, SK1 and SK2 differ and use up one attempt, SK
  // twice passes, and the blank line leaves the region empty. The second starts with an access key
  // over the limit of 20. The third spends both attempts on blank access keys. The fourth ends
  // when the secret key is asked for.
  struct Case {
    const char* input;
    bool written;
    const char* mentions;
  } cases[] = {
      {"AK\nSK1\nSK2\nSK\nSK\n\n", true, "DIFFERENT_VALUE_IN_TWO_TIMES_ERROR"},
      {"AAAAAAAAAAAAAAAAAAAAA\nAK\nSK\nSK\n\n", true, "CONFIGURE_PARAM_ERROR"},
      {"\n\n", false, "PARAM_VALUE_IS_EMPTY_ERROR"},
      {"AK\n", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    // Starts each case without a configuration. Otherwise the dialogue would first ask whether to
    // replace it, and that question would swallow the first line of the input.
    std::filesystem::remove_all(util::RootDirPath);
    std::filesystem::remove(util::CipherFilePath);
    std::filesystem::remove(util::ConfigFilePath);
    ClearOutput();
    Input(c.input);
    InitConfigure();
    EXPECT_EQ(std::filesystem::exists(util::ConfigFilePath), c.written) << c.input << Output();
    if (*c.mentions) {
      const std::string key = c.mentions;
      // The messages take different parameters. Where the prompt is named, it is "Access Key ID",
      // without the "[required]" mark that the prompt itself carries.
      const std::string text = key == "CONFIGURE_PARAM_ERROR"
                                   ? common::GetMessageWithTwoParam(c.mentions, "Access Key ID", "20")
                               : key == "PARAM_VALUE_IS_EMPTY_ERROR"
                                   ? common::GetMessageWithOneParam(c.mentions, "Access Key ID")
                                   : common::GetMessage(c.mentions);
      EXPECT_NE(Output().find("[USE_ERROR]" + text), std::string::npos) << c.input << Output();
    } else {
      // The end of input stops the dialogue without an error.
      EXPECT_EQ(Output().find("[USE_ERROR]"), std::string::npos) << c.input << Output();
    }
  }
}

TEST_F(ConfigureOpsTest, InitAsksBeforeDeletingAnExistingConfiguration) {
  Set(Params({{"cli-access-key", "AK"}, {"cli-secret-key", "SK"}}));
  const std::string before = Read(util::ConfigFilePath);
  Input("n\n");
  InitConfigure();
  EXPECT_EQ(Read(util::ConfigFilePath), before);
  EXPECT_NE(Output().find(common::GetMessage("CANCELED_INITIALIZE")), std::string::npos);
  // Skips the question, so the first line of the input is already the access key. A leading "y"
  // here would be stored as the key.
  common::YesFlag = true;
  Input("AKNEW\nSK\nSK\n\n");
  InitConfigure();
  // The flag is used up by the question it answered.
  EXPECT_FALSE(common::YesFlag);
  auto keys = Load().Configuration->Profiles[0].GetAKSKSecToken();
  EXPECT_EQ(keys->Ak.view(), "AKNEW");
}

// The old configuration stays whole until the new one is written; then it is
// replaced whole, leaving no staged name behind.
TEST_F(ConfigureOpsTest, InitKeepsTheOldConfigurationUntilTheNewOneIsWritten) {
  Set(Params({{"cli-access-key", "AKOLD"}, {"cli-secret-key", "SKOLD"}}));
  // A second profile tells the two states apart: the old configuration has 2 profiles, a new one
  // has 1.
  Set(Params({{"cli-profile", "second"}, {"cli-access-key", "AK2"}, {"cli-secret-key", "SK2"}}));
  // Takes a snapshot of config.json, cipher.json and every file under root/, by path and content.
  // Other files in the directory are not compared.
  auto files = [] {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(util::ConfigDirPath)) {
      const std::string path = e.path();
      if (e.is_regular_file() && (path == util::ConfigFilePath || path == util::CipherFilePath ||
                                  path.starts_with(util::RootDirPath + "/"))) {
        out[path] = Read(path);
      }
    }
    return out;
  };
  const auto before = files();
  // Four ways to stop after agreeing to replace: two mismatched pairs, input that ends before the
  // region, input that ends at the first question, and an empty secret key twice. An empty secret
  // is refused before it is asked for again, so each blank line costs one attempt.
  for (const char* answers : {"y\nAKNEW\nSK1\nSK2\nSK3\nSK4\n", "y\nAKNEW\nSK1\nSK1\n", "y\n", "y\nAKNEW\n\n\n"}) {
    Input(answers);
    InitConfigure();
    EXPECT_EQ(files(), before) << answers;
    EXPECT_EQ(Load().Configuration->Profiles.size(), 2u) << answers;
  }
  Input("y\nAKNEW\nSKNEW\nSKNEW\n\n");
  InitConfigure();
  Conf conf = Load();
  ASSERT_FALSE(conf.GetErr) << Output();
  ASSERT_EQ(conf.Configuration->Profiles.size(), 1u);
  EXPECT_EQ(conf.Configuration->Profiles[0].GetAKSKSecToken()->Ak.view(), "AKNEW");
  const auto after = files();
  // Every old file must be gone or have new content, so nothing under root/ or in cipher.json is
  // carried over from the old configuration.
  for (const auto& [path, bytes] : before) EXPECT_FALSE(after.contains(path) && after.at(path) == bytes) << path;
  for (const auto& e : std::filesystem::directory_iterator(util::ConfigDirPath)) {
    EXPECT_FALSE(e.path().filename().string().starts_with(".")) << e.path();
  }
}

TEST_F(ConfigureOpsTest, InitReplacesTheFileALinkLeadsTo) {
  Set(Params({{"cli-access-key", "AKOLD"}, {"cli-secret-key", "SKOLD"}}));
  const std::string real = util::ConfigDirPath + "/kept/config.json";
  std::filesystem::create_directory(util::ConfigDirPath + "/kept");
  // Moves the real file into a subdirectory and leaves a link in its place, so the load and the
  // save below both go through the link.
  std::filesystem::rename(util::ConfigFilePath, real);
  std::filesystem::create_symlink(real, util::ConfigFilePath);
  Input("y\nAKNEW\nSKNEW\nSKNEW\n\n");
  InitConfigure();
  // The link has to survive: a replacement that renamed a new file over this path would turn it
  // into a regular file and leave the old keys in kept/.
  EXPECT_TRUE(std::filesystem::is_symlink(util::ConfigFilePath));
  EXPECT_EQ(Load().Configuration->Profiles[0].GetAKSKSecToken()->Ak.view(), "AKNEW") << Output();
  // Counts the entries beside the real file. Exactly one means that no temporary file was left
  // there.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(util::ConfigDirPath + "/kept"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(ConfigureOpsTest, HostedBrowserShellAsksBeforeTouchingTheDefaultProfile) {
  Set(Params({{"cli-access-key", "AK"}, {"cli-secret-key", "SK"}}));
  const std::string before = Read(util::ConfigFilePath);
  // Switches on the extra question before the default profile is changed or deleted. It is set
  // only after the first command, which therefore runs without being asked.
  setenv("STACK", "tarnwick", 1);
  Input("n\n");
  ClearOutput();
  // Names no profile, so the region is meant for "default" and the question applies.
  Set(Params({{"cli-region", "r2"}}));
  EXPECT_TRUE(Output().ends_with(common::GetMessage("CANCELED_SET_DEFAULT_PROFILE") + "\n")) << Output();
  EXPECT_EQ(Read(util::ConfigFilePath), before);
  Conf conf = Load();
  // An answer that is neither yes nor no must not count as a yes: the profile is still there after
  // the deletion.
  Input("x\n");
  DeleteConfigure(conf, Params({{"cli-profile", "default"}}));
  EXPECT_EQ(Load().Configuration->Profiles.size(), 1u);
  // Answers the question without any input and is cleared by the command, as in the dialogue of
  // init.
  common::YesFlag = true;
  Set(Params({{"cli-region", "r2"}}));
  EXPECT_FALSE(common::YesFlag);
  EXPECT_EQ(Load().Configuration->Profiles[0].Region, "r2");
  // The environment belongs to the whole process, so leaving this set would bring the question up
  // in later tests.
  unsetenv("STACK");
}

TEST_F(ConfigureOpsTest, InteractiveShellRefusesTheDialogues) {
  common::InteractiveFlag = true;
  // No input is queued: the refusal has to come before the first prompt.
  InitConfigure();
  Conf conf;
  common::InputParams custom = Params({{"cli-custom", "true"}});
  // The custom option is what leads to a dialogue here. The Conf was never loaded, so the refusal
  // must come before the configuration is used.
  SetConfigure(conf, custom);
  const std::string refused =
      "[USE_ERROR]" + common::GetMessage("COMMAND_CAN_NOT_EXECUTE_IN_INTERACTIVE_MODE_ERROR") + "\n";
  EXPECT_EQ(Output(), refused + refused);
}

}  // namespace
}  // namespace orvex::config
