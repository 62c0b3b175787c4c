/*
 * Checks that changing the algorithm, the plain-text setting, the nonce or the file layout keeps
 * credentials readable. Make builds a configuration holding one of each kind of stored value, a
 * test changes it, and ExpectReadable reads the values back through the profile getters. The
 * changes act on memory only, so tests that care about the file save and load again, or let the
 * load itself do the upgrade. The last test stands apart and covers overwriting and deleting a
 * file.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "config/cipher_key.h"
#include "config/config_json.h"
#include "config/configuration.h"
#include "config/secure_delete.h"
#include "config/testing_home.h"
#include "util/base64.h"
#include "util/dea.h"
#include "util/paths.h"

namespace orvex::config {
namespace {

class CipherSwitchTest : public testing::HomeTest {
 protected:
  // A configuration with an AK/SK profile (security token too), a token
  // profile, an encrypted and a plain custom value, and single-sign-on state.
  configuration Make(util::Dea dea = util::Dea::Intl) {
    // Uses EXPECT rather than ASSERT because a fatal assertion can only return from a void
    // function.
    auto c = createConfigurationByDea(dea);
    EXPECT_TRUE(c);
    Profile a("a");
    a.AuthMode = "AKSK";
    a.ReadTimeout = 10;
    a.ConnectTimeout = 5;
    a.SetConfiguration(&*c);
    EXPECT_TRUE(a.SetAkAndSk("ak", "sk", "AKVALUE", "SKVALUE"));
    EXPECT_TRUE(a.SetSecToken("st", "STVALUE"));
    auto enc = a.SetEncryptCustomValue("secret", "hidden");
    EXPECT_TRUE(enc);
    // The flag beside each value is IsEncrypted; the encrypted entry must already hold cipher
    // text, since the map is assigned directly.
    a.CustomParam = Customs{{"secret", {*enc, true}}, {"plain", {"shown", false}}};
    EXPECT_TRUE(a.SetAccessTokenResult(AccessTokenResult{"ACCESS", "4102444800"}));
    EXPECT_TRUE(a.SetStsToken("TMPAK", "TMPSK", "4102444800", "TMPST"));
    // Sealed by hand because the registration is assigned as a plain struct, whereas the two
    // setters above take plain values. The assignment dereferences SsoAuth, so it has to come
    // after those setters.
    auto clientSecret = a.SetEncryptCustomValue("ClientSecret", "CLIENTSECRET");
    EXPECT_TRUE(clientSecret);
    a.SsoAuth->ClientIdAndSecret = ClientIdAndSecret{"client", *clientSecret, "4102444800"};
    c->modifyAndSetCurrentProfile(a);
    Profile t("t");
    t.AuthMode = "token";
    t.ReadTimeout = 10;
    t.ConnectTimeout = 5;
    t.SetConfiguration(&*c);
    EXPECT_TRUE(t.SetToken("tok", "TOKENVALUE"));
    c->modifyAndSetCurrentProfile(t);
    // `c` is a result wrapper, so the configuration is moved out of it explicitly. The profiles
    // may then still point at the old object, which is why users bind them again.
    return std::move(*c);
  }

  // Every credential of Make reads back unchanged.
  void ExpectReadable(configuration& c, const std::string& label) {
    // The configuration may have been moved or copied since its profiles were bound. Make's order
    // is assumed below: index 0 is the AK/SK profile and index 1 the token profile.
    c.BindProfiles();
    Profile& a = c.Profiles[0];
    auto keys = a.GetAKSKSecToken();
    ASSERT_TRUE(keys) << label;
    EXPECT_EQ(keys->Ak.view(), "AKVALUE") << label;
    EXPECT_EQ(keys->Sk.view(), "SKVALUE") << label;
    EXPECT_EQ(keys->SecurityToken.view(), "STVALUE") << label;
    // Custom values and the client secret are opened from their stored text directly, so this
    // works the same whether AuthEncrypt is on or off.
    auto secret = a.GetEncryptCustomValue(a.CustomParam->at("secret").Value);
    ASSERT_TRUE(secret) << label;
    EXPECT_EQ(secret->view(), "hidden") << label;
    EXPECT_EQ(a.CustomParam->at("plain").Value, "shown") << label;
    auto access = a.GetAccessToken();
    ASSERT_TRUE(access) << label;
    EXPECT_EQ(access->view(), "ACCESS") << label;
    auto sts = a.GetStsToken();
    ASSERT_TRUE(sts) << label;
    EXPECT_EQ(sts->Ak.view(), "TMPAK") << label;
    EXPECT_EQ(sts->SecurityToken.view(), "TMPST") << label;
    ASSERT_TRUE(a.SsoAuth->ClientIdAndSecret) << label;
    auto clientSecret = a.GetEncryptCustomValue(a.SsoAuth->ClientIdAndSecret->ClientSecret);
    ASSERT_TRUE(clientSecret) << label;
    EXPECT_EQ(clientSecret->view(), "CLIENTSECRET") << label;
    auto tok = c.Profiles[1].GetToken();
    ASSERT_TRUE(tok) << label;
    EXPECT_EQ(tok->view(), "TOKENVALUE") << label;
  }

  Conf Load() {
    Conf conf;
    conf.GetLocalConfiguration();
    return conf;
  }
};

TEST_F(CipherSwitchTest, AlgorithmChangeReencryptsEverythingAndSurvivesASaveAndLoad) {
  configuration c = Make();
  ASSERT_TRUE(saveConfiguration(c));
  // Kept to show that an algorithm change renews the nonce as well as the key.
  const std::string nonce = c.Nonce;
  ASSERT_TRUE(c.changeDea("GM"));
  EXPECT_EQ(c.LocalDea, util::Dea::Gm);
  EXPECT_EQ(c.Crypter.size(), 16u);
  EXPECT_EQ(c.Nonce.size(), 32u);
  EXPECT_NE(c.Nonce, nonce);
  ExpectReadable(c, "after gm");
  ASSERT_TRUE(saveConfiguration(c));
  Conf loaded = Load();
  ASSERT_FALSE(loaded.GetErr) << loaded.GetErr->GetErrorMessage();
  EXPECT_EQ(loaded.Configuration->LocalDea, util::Dea::Gm);
  ExpectReadable(*loaded.Configuration, "loaded gm");
  // The same algorithm again changes nothing.
  const std::string key = loaded.Configuration->Crypter;
  // Lower case names the same algorithm as "GM" above, so changeDea returns early and the key must
  // be identical.
  ASSERT_TRUE(loaded.Configuration->changeDea("gm"));
  EXPECT_EQ(loaded.Configuration->Crypter, key);
  ASSERT_TRUE(loaded.Configuration->changeDea("intl"));
  EXPECT_EQ(loaded.Configuration->Crypter.size(), 32u);
  ExpectReadable(*loaded.Configuration, "back to intl");
  auto bad = loaded.Configuration->changeDea("aes");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().errMessage,
            common::GetMessageWithTwoParam("CONFIG_ENUM_UNSUPPORT_ERROR", "cli-local-dea", "[intl|gm]"));
}

TEST_F(CipherSwitchTest, AlgorithmChangeDropsAClientRegistrationThatNoLongerOpens) {
  configuration c = Make();
  // The text is well-formed Base64, so it is the opening of its content that has to fail.
  c.Profiles[0].SsoAuth->ClientIdAndSecret->ClientSecret = util::Base64Encode("not a cipher text at all");
  ASSERT_TRUE(c.changeDea("gm"));
  EXPECT_FALSE(c.Profiles[0].SsoAuth->ClientIdAndSecret);
  // Only the registration is given up; the access token in the same single-sign-on state must come
  // through the change.
  auto access = c.Profiles[0].GetAccessToken();
  ASSERT_TRUE(access);
  EXPECT_EQ(access->view(), "ACCESS");
}

TEST_F(CipherSwitchTest, PlainTextSwitchStoresAuthValuesInTheClearAndBack) {
  configuration c = Make();
  ASSERT_TRUE(c.rebuildByAuthEncrypt("false"));
  EXPECT_EQ(c.AuthEncrypt, "false");
  EXPECT_EQ(c.Profiles[0].AccessKeyId, "AKVALUE");
  EXPECT_EQ(c.Profiles[0].SecurityToken, "STVALUE");
  EXPECT_EQ(c.Profiles[1].XAuthToken, "TOKENVALUE");
  // Custom values keep their own choice.
  EXPECT_NE(c.Profiles[0].CustomParam->at("secret").Value, "hidden");
  ExpectReadable(c, "plain");
  ASSERT_TRUE(c.rebuildByAuthEncrypt("true"));
  EXPECT_NE(c.Profiles[0].AccessKeyId, "AKVALUE");
  ExpectReadable(c, "encrypted again");
}

TEST_F(CipherSwitchTest, AFailureHalfWayLeavesTheSavedFileAsItWas) {
  configuration c = Make();
  // The second profile's token no longer decrypts.
  c.Profiles[1].XAuthToken = util::Base64Encode("not a cipher text at all");
  ASSERT_TRUE(saveConfiguration(c));
  const std::string before = Read(util::ConfigFilePath);
  Conf loaded = Load();
  ASSERT_FALSE(loaded.GetErr);
  // The unary plus turns each captureless lambda into a function pointer; without it the two would
  // have different types and could not share one initializer list.
  for (auto* step : {+[](configuration& x) { return x.changeDea("gm"); },
                     +[](configuration& x) { return x.rebuildByAuthEncrypt("false"); }}) {
    // Each step gets its own copy, because a failed one leaves a mixture of plain and stored
    // values behind. The reads after the loop check that neither the file nor the original was
    // affected.
    configuration work = *loaded.Configuration;
    ASSERT_FALSE(step(work));
  }
  EXPECT_EQ(Read(util::ConfigFilePath), before);
  auto keys = loaded.Configuration->Profiles[0].GetAKSKSecToken();
  ASSERT_TRUE(keys);
  EXPECT_EQ(keys->Ak.view(), "AKVALUE");
}

TEST_F(CipherSwitchTest, FileWithoutNonceIsReadWithTheLegacyNonceAndRenewed) {
  configuration c = Make();
  // Written as before the nonce was stored: values and wrap under the legacy nonce.
  auto store = LoadCipherKey();
  ASSERT_TRUE(store);
  // From here the values inside `c` no longer match its nonce, as they were sealed under the one
  // Make generated. They are replaced by the block below.
  c.Nonce = std::string(legacyNonce);
  for (Profile& p : c.Profiles) {
    p.SetConfiguration(&c);
  }
  {
    configuration fresh = Make();
    // The values are opened under this configuration's own key and nonce, and only then are both
    // exchanged and the values sealed again. Taking over the other key first would make them
    // impossible to open.
    ASSERT_TRUE(fresh.decryptProfiles());
    fresh.Crypter = c.Crypter;
    fresh.Nonce = c.Nonce;
    ASSERT_TRUE(fresh.reEncryptProfiles());
    c = fresh;
  }
  // The root key must come from the same four components the store holds and from the legacy
  // nonce, or the load could not unwrap the work key.
  const std::string root = util::CreateCryptKey(util::Dea::Intl, legacyNonce, store->roots[0], store->roots[1],
                                                store->roots[2], store->roots[3]);
  auto wrapped = c.getEncryptCryptKey(root);
  ASSERT_TRUE(wrapped);
  // Only this copy gets the wrapped key and the empty nonce; `c` keeps the usable work key.
  configuration file = c;
  file.Crypter = *wrapped;
  file.Nonce.clear();
  // Written directly instead of through saveConfiguration, so the file reaches the loader exactly
  // as prepared, without a nonce.
  Write(util::ConfigFilePath, RenderIndented(ConfigurationToJson(file)));

  Conf loaded = Load();
  ASSERT_FALSE(loaded.GetErr) << loaded.GetErr->GetErrorMessage();
  EXPECT_EQ(loaded.Configuration->Nonce.size(), 32u);
  ExpectReadable(*loaded.Configuration, "legacy nonce");
  // The test itself saves nothing after the load, so finding the nonce in the file proves that
  // loading wrote it back.
  const std::string text = Read(util::ConfigFilePath);
  EXPECT_NE(text.find("\"nonce\": \"" + loaded.Configuration->Nonce + "\""), std::string::npos);
  Conf again = Load();
  ASSERT_FALSE(again.GetErr);
  ExpectReadable(*again.Configuration, "reloaded");
}

TEST_F(CipherSwitchTest, OldLayoutIsUpgradedOnceWithoutLosingCredentials) {
  const std::string cryptKey = "0123456789abcdefghijABCDEFGHIJ01";
  const auto& aes = util::GetDeaEncryptor(util::Dea::Intl);
  // Seals a value as the old layout did: directly under the key kept in the file, with the legacy
  // nonce, then as Base64.
  auto enc = [&](std::string_view plain) { return util::Base64Encode(*aes.Encrypt(plain, cryptKey, legacyNonce)); };
  const std::string projectId = "0123456789abcdef0123456789abcdef";
  const std::string text = "{\n\t\"cryptKey\": \"" + cryptKey +
                           "\",\n\t\"language\": \"en\",\n\t\"offline\": \"false\",\n\t\"agreePrivacy\": \"true\",\n\t"
                           "\"warning\": \"true\",\n\t\"current\": \"old\",\n\t\"profiles\": [{\"name\": \"old\", "
                           "\"mode\": \"AKSK\", \"accessKeyId\": \"" +
                           enc("OLDAK") + "\", \"secretAccessKey\": \"" + enc("OLDSK") +
                           "\", \"securityToken\": \"\", \"projectId\": \"" + enc(projectId) +
                           "\", \"readTimeout\": 10, \"connectTimeout\": 5}]\n}";
  // The file carries cryptKey and no nonce, and no saveConfiguration call comes before it, so the
  // store checked below has to come from the upgrade.
  Write(util::ConfigFilePath, text);
  Conf loaded = Load();
  ASSERT_FALSE(loaded.GetErr) << loaded.GetErr->GetErrorMessage();
  const std::string after = Read(util::ConfigFilePath);
  EXPECT_EQ(after.find("cryptKey"), std::string::npos);
  // The project ID was encrypted in the old file and must now stand there in plain text, the work
  // of decryptProfileProjectId.
  EXPECT_NE(after.find("\"projectId\": \"" + projectId + "\""), std::string::npos) << after;
  EXPECT_TRUE(std::filesystem::exists(util::CipherFilePath));
  EXPECT_TRUE(std::filesystem::exists(util::RootDirPath));
  EXPECT_FALSE(std::filesystem::exists(util::ConfigDirPath + "/config_bak.json"));
  // The second load starts from the upgraded file, which shows that the wrapped key and the
  // credentials in it belong together.
  Conf again = Load();
  ASSERT_FALSE(again.GetErr) << again.GetErr->GetErrorMessage();
  EXPECT_EQ(again.Configuration->Nonce.size(), 32u);
  auto keys = again.Configuration->Profiles[0].GetAKSKSecToken();
  ASSERT_TRUE(keys);
  EXPECT_EQ(keys->Ak.view(), "OLDAK");
  EXPECT_EQ(keys->Sk.view(), "OLDSK");
}

// Records what one overwrite pass writes.
class RecordingWriter final : public contentWriter {
 public:
  common::Result<void> writeContent(int fd, std::size_t n) override {
    // The size is noted before the call is passed on, so the file is still really overwritten and
    // its content can be checked.
    sizes.push_back(n);
    return fixed.writeContent(fd, n);
  }
  std::vector<std::size_t> sizes;
  fixedContentWriter fixed{"0"};
};

TEST_F(CipherSwitchTest, SecureDeletionOverwritesInBlocksBeforeRemoving) {
  const std::string path = util::ConfigDirPath + "/victim";
  Write(path, std::string(2500, 'x'));
  RecordingWriter w;
  writeContentToFile(w, path);
  // 2,500 bytes make two full blocks of 1,024 and a rest of 452. The last block must be short, or
  // the file would grow.
  EXPECT_EQ(w.sizes, (std::vector<std::size_t>{1024, 1024, 452}));
  EXPECT_EQ(Read(path), std::string(2500, '0'));
  fixedContentWriter ones("1");
  writeContentToFile(ones, path);
  EXPECT_EQ(Read(path), std::string(2500, '1'));
  randomContentWriter random;
  writeContentToFile(random, path);
  const std::string noise = Read(path);
  EXPECT_EQ(noise.size(), 2500u);
  // Random bytes matching 2,500 equal characters is too unlikely to matter, so a plain inequality
  // will do.
  EXPECT_NE(noise, std::string(2500, '1'));
  safeDeleteFile(path);
  EXPECT_FALSE(std::filesystem::exists(path));
  // Missing and empty files.
  RecordingWriter none;
  // The file is gone by now; the pass must end without asking the writer for a block.
  writeContentToFile(none, path);
  EXPECT_TRUE(none.sizes.empty());
  Write(path, "");
  // With a length of zero there is no block to write either, yet the deletion below must still
  // remove the file.
  writeContentToFile(none, path);
  EXPECT_TRUE(none.sizes.empty());
  safeDeleteFile(path);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace orvex::config
