/*
 * Feeds small JSON texts to DecodeConfiguration and renders hand-built records through
 * ConfigurationToJson, so both directions of the config.json format are pinned down. The decoding
 * tests run a table of texts, each into a fresh configuration, and look either at the fields
 * filled or at the error text, which must carry the path of the offending key. The rendering test
 * works on the finished text, because escaping and omitted keys can only be seen there. Apart from
 * the station choice, which outlives a single call, the tests share no state.
 */
#include "config/config_json.h"

#include <gtest/gtest.h>

#include "config/param_tables.h"

namespace orvex::config {
namespace {

TEST(ConfigJsonTest, HandEditedFilesWithWrongTypesNameTheKey) {
  struct Case {
    const char* text;
    const char* mentions;  // the key named in the error, "" for a parse error
  } cases[] = {
      {R"({"profiles":[{"name":"a","readTimeout":"5"}]})", "profiles[0].readTimeout"},
      {R"({"profiles":[{"name":"a","retryCount":1.5}]})", "profiles[0].retryCount"},
      {R"({"profiles":[{"name":7}]})", "profiles[0].name"},
      {R"({"profiles":{"name":"a"}})", "profiles"},
      {R"({"language":true})", "language"},
      {R"({"warning":1})", "warning"},
      {R"({"localDea":2})", "localDea"},
      {R"({"profiles":[{},{"customParam":{"k":{"value":"v","isEncrypted":"yes"}}}]})",
       "profiles[1].customParam.k.isEncrypted"},
      {R"({"profiles":[{"ssoParam":"x"}]})", "profiles[0].ssoParam"},
      {R"({"profiles":[{"ssoAuth":{"accessTokenResult":{"expiresAt":5}}}]})",
       "profiles[0].ssoAuth.accessTokenResult.expiresAt"},
      {R"([1,2])", "config.json"},
      {R"({"profiles":[)", ""},
      {R"({} trailing)", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    // A new object for each row: decoding leaves fields that the text lacks untouched, so values
    // from an earlier row would otherwise remain.
    configuration out;
    auto r = DecodeConfiguration(c.text, out);
    ASSERT_FALSE(r) << c.text;
    EXPECT_NE(r.error().errMessage.find(c.mentions), std::string::npos) << c.text << " -> " << r.error().errMessage;
    // Parse-error rows name no key, so the search above proves nothing for them and this is their
    // real check.
    EXPECT_FALSE(r.error().errMessage.empty()) << c.text;
  }
}

// LANGUAGE equals no known key exactly, so it is found by the second, case-ignoring pass of the
// member lookup. The unknown member is skipped with everything nested in it.
TEST(ConfigJsonTest, KeysMatchExactlyOrIgnoringCaseAndUnknownKeysAreIgnored) {
  configuration out;
  ASSERT_TRUE(DecodeConfiguration(
      R"({"LANGUAGE":"cn","Current":"p","unknown":{"deep":[1]},"profiles":[{"NAME":"p","ReadTimeout":30,
          "mode":null,"customParam":{"k":{"value":"v","isEncrypted":true},"gone":null}}]})",
      out));
  EXPECT_EQ(out.Language, "cn");
  EXPECT_EQ(out.CurrentProfile, "p");
  ASSERT_EQ(out.Profiles.size(), 1u);
  EXPECT_EQ(out.Profiles[0].ProfileName, "p");
  EXPECT_EQ(out.Profiles[0].ReadTimeout, 30);
  // The text does not set this member, so the expected value is what a decoded profile holds
  // without any input.
  EXPECT_EQ(out.Profiles[0].SkipSecureVerify, "false");
  ASSERT_TRUE(out.Profiles[0].CustomParam);
  // The member "gone" is null and must not create an entry, which leaves only "k".
  EXPECT_EQ(out.Profiles[0].CustomParam->size(), 1u);
  EXPECT_TRUE(out.Profiles[0].CustomParam->at("k").IsEncrypted);
}

// The same text can decode differently by station: "gm" gives Gm under cn but Intl under europe,
// while "des" is refused under cn.
TEST(ConfigJsonTest, LocalDeaFollowsTheEditionsChoice) {
  struct Case {
    const char* station;
    const char* text;
    bool ok;
    util::Dea dea;
  } cases[] = {
      {"cn", "GM", true, util::Dea::Gm},
      {"cn", "intl", true, util::Dea::Intl},
      {"cn", "des", false, util::Dea::Unset},
      {"europe", "gm", true, util::Dea::Intl},
  };
  for (const auto& c : cases) {
    SetStationForTest(c.station);
    configuration out;
    auto r = DecodeConfiguration(std::string(R"({"localDea":")") + c.text + "\"}", out);
    // EXPECT rather than ASSERT, since a failing row must not leave the test before the station is
    // set again after the loop.
    EXPECT_EQ(static_cast<bool>(r), c.ok) << c.station << " " << c.text;
    if (r) {
      EXPECT_EQ(out.LocalDea, c.dea) << c.station << " " << c.text;
    }
  }
  SetStationForTest("");
}

TEST(ConfigJsonTest, RenderingEscapesHtmlCharactersAndOmitsEmptyKeys) {
  configuration c;
  c.Language = "en";
  c.Offline = "false";
  c.Warning = "true";
  Profile p("a<b>&c");
  // The library dumps these two control characters as the short escapes \b and \f, which
  // EscapeDumped then rewrites in the long form checked below.
  p.Region = "line\bbreak\f";
  c.Profiles.push_back(p);
  const std::string text = RenderIndented(ConfigurationToJson(c));
  EXPECT_NE(text.find(R"("name": "a\u003cb\u003e\u0026c")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("region": "line\u0008break\u000c")"), std::string::npos) << text;
  for (const char* absent : {"cryptKey", "crypter", "nonce", "localDea", "authEncrypt", "agreePrivacy", "current",
                             "xAuthToken", "expiresAt", "agencyName", "customParam", "ssoParam", "ssoAuth",
                             "authType"}) {
    // The quotes are part of the search, so a name that is merely a piece of a longer key does not
    // count.
    EXPECT_EQ(text.find(std::string("\"") + absent + "\""), std::string::npos) << absent;
  }
  // Present always, even empty.
  for (const char* present : {"language", "offline", "warning", "accessKeyId", "securityToken", "projectId",
                              "domainId", "skipSecureVerify", "readTimeout", "retryCount"}) {
    EXPECT_NE(text.find(std::string("\"") + present + "\""), std::string::npos) << present;
  }
  // With no profiles at all, the profiles key is left out as well.
  EXPECT_EQ(RenderCompact(ConfigurationToJson(configuration{})),
            R"({"language":"","offline":"","warning":""})");
}

// Texts the one-pass reader reads and texts it leaves to the library's reader
// decode alike: a repeated key keeps its last value, escapes are decoded, and
// an integer beyond 64 bits in an unknown member is still skipped.
TEST(ConfigJsonTest, RepeatedKeysEscapesAndHugeNumbersDecodeAsTheLibraryReadsThem) {
  // The row with language 5 passes because only the last value of a repeated key has its type
  // checked. A repeated ssoParam replaces the earlier object whole instead of merging with it:
  // startUrl "u" is lost and only ssoRegion "s" remains.
  struct Case {
    const char* text;
    const char* language;
    const char* region;
    const char* ssoRegion;  // nullptr: no ssoParam
    const char* ssoUrl;
  } cases[] = {
      {R"({"language":"en","language":"cn"})", "cn", "", nullptr, ""},
      {R"({"language":5,"language":"cn"})", "cn", "", nullptr, ""},
      {R"({"language":"c\u006e","profiles":[{"region":"r\t1"}]})", "cn", "r\t1", nullptr, ""},
      {R"({"big":123456789012345678901234567890,"language":"cn","profiles":[{"region":"r"}]})", "cn", "r",
       nullptr, ""},
      {R"({"profiles":[{"ssoParam":{"startUrl":"u"},"region":"r","ssoParam":{"ssoRegion":"s"}}]})", "", "r", "s",
       ""},
      {R"({"profiles":[{"ssoParam":{"startUrl":"u","startUrl":"v"}}]})", "", "", "", "v"},
  };
  for (const auto& c : cases) {
    configuration out;
    auto r = DecodeConfiguration(c.text, out);
    ASSERT_TRUE(r) << c.text << " -> " << r.error().errMessage;
    EXPECT_EQ(out.Language, c.language) << c.text;
    if (out.Profiles.empty()) continue;
    EXPECT_EQ(out.Profiles[0].Region, c.region) << c.text;
    ASSERT_EQ(out.Profiles[0].SsoParam.has_value(), c.ssoRegion != nullptr) << c.text;
    // Leaves before the optional is dereferenced and before a null pointer is compared with a
    // string.
    if (!c.ssoRegion) continue;
    EXPECT_EQ(out.Profiles[0].SsoParam->SsoRegion, c.ssoRegion) << c.text;
    EXPECT_EQ(out.Profiles[0].SsoParam->StartUrl, c.ssoUrl) << c.text;
  }
}

TEST(ConfigJsonTest, AWideObjectWithARepeatedKeyKeepsItsLastValue) {
  std::string customs;
  // Each member ends in a comma, so the repeated keys can be appended directly.
  for (int i = 0; i < 20; ++i) customs += "\"k" + std::to_string(i) + "\":{\"value\":\"v" + std::to_string(i) + "\"},";
  customs += R"("k3":{"value":"last"},"k19":null)";
  configuration out;
  ASSERT_TRUE(DecodeConfiguration(R"({"profiles":[{"customParam":{)" + customs + "}}]}", out));
  ASSERT_TRUE(out.Profiles.at(0).CustomParam);
  const Customs& c = *out.Profiles[0].CustomParam;
  // Keys k0 to k19 make 20 entries; the second k3 only replaces a value, and the final null for
  // k19 takes that one away, leaving 19.
  EXPECT_EQ(c.size(), 19u);
  EXPECT_EQ(c.at("k3").Value, "last");
  EXPECT_EQ(c.count("k19"), 0u);
}

// The first number is 2^64-1, which fits an unsigned 64-bit integer but not the signed field. The
// second exceeds 64 bits altogether. Both are valid JSON, so the refusal must come from the field
// reader and name the profile.
TEST(ConfigJsonTest, IntegersOutOfRangeAreRefused) {
  for (const char* text : {R"({"profiles":[{"readTimeout":18446744073709551615}]})",
                           R"({"profiles":[{"retryCount":123456789012345678901234567890}]})"}) {
    configuration out;
    auto r = DecodeConfiguration(text, out);
    ASSERT_FALSE(r) << text;
    EXPECT_NE(r.error().errMessage.find("profiles[0]."), std::string::npos) << r.error().errMessage;
  }
}

}  // namespace
}  // namespace orvex::config
