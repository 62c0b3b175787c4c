/*
 * Drives key-store renewal and root-key derivation against a real store on disk. The fixture saves
 * a configuration with one AK/SK profile; the renewal tests then set the store's age, take a
 * snapshot of the folder, run UpdateCipher and compare. Ageing has to come before the snapshot
 * because it rewrites cipher.json itself.
 */
#include "config/cipher_key.h"

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "config/config_json.h"
#include "config/configuration.h"
#include "config/testing_home.h"
#include "util/paths.h"

namespace orvex::config {
namespace {

class CipherKeyTest : public testing::HomeTest {
 protected:
  // The profile is bound to the configuration before its credentials are set, since the work key
  // and nonce belong to the configuration. The tests rely on the final save having left
  // cipher.json on disk.
  void SetUp() override {
    HomeTest::SetUp();
    auto c = createConfigurationByDea(util::Dea::Intl);
    ASSERT_TRUE(c);
    Profile p("default");
    p.AuthMode = "AKSK";
    p.ReadTimeout = 10;
    p.ConnectTimeout = 5;
    p.SetConfiguration(&*c);
    ASSERT_TRUE(p.SetAkAndSk("ak", "sk", "AKVALUE", "SKVALUE"));
    c->modifyAndSetCurrentProfile(p);
    ASSERT_TRUE(saveConfiguration(*c));
  }

  void AgeStoreBy(std::chrono::seconds age) {
    const long long now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::string text = Read(util::CipherFilePath);
    // The quoted name, colon and space are 14 characters, so `from` is the first digit. The number
    // is taken to end at the next comma, so createTime must not be the last member.
    const size_t from = text.find("\"createTime\": ") + 14;
    const size_t to = text.find(',', from);
    text.replace(from, to - from, std::to_string(now - age.count()));
    Write(util::CipherFilePath, text);
  }

  // Every file of the client's folder with its content.
  std::map<std::string, std::string> Snapshot() {
    // Keyed by full path, so comparing two snapshots shows added, removed and changed files alike;
    // empty folders go unnoticed.
    std::map<std::string, std::string> m;
    for (const auto& e : std::filesystem::recursive_directory_iterator(util::ConfigDirPath)) {
      if (e.is_regular_file()) m[e.path().string()] = Read(e.path().string());
    }
    return m;
  }

  Conf Load() {
    Conf conf;
    conf.GetLocalConfiguration();
    return conf;
  }
};

TEST_F(CipherKeyTest, StoreYoungerThanAYearIsLeftAlone) {
  // 8,759 hours, one short of the limit; the spare hour keeps the test's own running time from
  // tipping the store over it.
  AgeStoreBy(std::chrono::hours(365 * 24) - std::chrono::hours(1));
  const auto before = Snapshot();
  Conf conf = Load();
  UpdateCipher(conf);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(CipherKeyTest, StoreOfAYearIsRenewedWithoutLosingCredentials) {
  // Exactly 8,760 hours. Time passing before the check only adds to the age, so the limit is
  // surely reached.
  AgeStoreBy(std::chrono::hours(365 * 24));
  const auto before = Snapshot();
  const std::string oldComponents = Read(util::CipherFilePath);
  Conf conf = Load();
  ASSERT_FALSE(conf.GetErr);
  const std::string workKey = conf.Configuration->Crypter;
  UpdateCipher(conf);
  const auto after = Snapshot();
  EXPECT_NE(Read(util::CipherFilePath), oldComponents);
  // The new components must lie under new names, so no old component path may survive.
  for (const auto& [path, content] : before) {
    if (path.find("/root/") != std::string::npos) {
      EXPECT_FALSE(after.count(path)) << path;
    }
  }
  for (const char* backup : {"config_bak.json", "root_bak", "cipher_bak.json"}) {
    EXPECT_FALSE(std::filesystem::exists(util::ConfigDirPath + "/" + backup)) << backup;
  }
  Conf again = Load();
  ASSERT_FALSE(again.GetErr) << again.GetErr->GetErrorMessage();
  EXPECT_EQ(again.Configuration->Crypter, workKey);
  auto keys = again.Configuration->Profiles[0].GetAKSKSecToken();
  ASSERT_TRUE(keys);
  EXPECT_EQ(keys->Ak.view(), "AKVALUE");
  // A fresh store is not renewed again.
  const auto renewed = Snapshot();
  UpdateCipher(again);
  EXPECT_EQ(Snapshot(), renewed);
}

TEST_F(CipherKeyTest, FailedRenewalPutsEverythingBack) {
  AgeStoreBy(std::chrono::hours(400 * 24));
  const auto before = Snapshot();
  Conf conf = Load();
  ASSERT_FALSE(conf.GetErr);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Only the soft limit drops to 0, so it can be raised again afterwards. A write beyond it also
  // raises SIGXFSZ, which ends the process by default, so the renewal must run with that signal
  // ignored.
  small.rlim_cur = 0;
  setrlimit(RLIMIT_FSIZE, &small);
  UpdateCipher(conf);
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(Snapshot(), before);
  Conf again = Load();
  ASSERT_FALSE(again.GetErr) << again.GetErr->GetErrorMessage();
}

TEST_F(CipherKeyTest, FailedSaveDuringRenewalRollsBack) {
  AgeStoreBy(std::chrono::hours(400 * 24));
  const auto before = Snapshot();
  Conf conf = Load();
  ASSERT_FALSE(conf.GetErr);
  // A work key that cannot be wrapped makes the save of the renewal fail.
  conf.Configuration->Crypter.clear();
  UpdateCipher(conf);
  EXPECT_EQ(Snapshot(), before);
  for (const char* backup : {"config_bak.json", "root_bak", "cipher_bak.json"}) {
    EXPECT_FALSE(std::filesystem::exists(util::ConfigDirPath + "/" + backup)) << backup;
  }
}

TEST_F(CipherKeyTest, NoRenewalWhenTheConfigurationDidNotLoad) {
  AgeStoreBy(std::chrono::hours(400 * 24));
  const auto before = Snapshot();
  // This Conf is never loaded; the error set by hand must stop the renewal although the store is
  // 400 days old.
  Conf conf;
  conf.GetErr = common::UseTagError(std::string("broken"));
  UpdateCipher(conf);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(CipherKeyTest, RootKeyIsDerivedOncePerInputs) {
  CipherKey key;
  ASSERT_TRUE(getCipherKeyRoots(util::CipherFilePath, key));
  const std::string nonce(32, 'n');
  const auto t0 = std::chrono::steady_clock::now();
  const std::string a = DeriveRootKey(util::Dea::Intl, nonce, key.roots);
  const auto t1 = std::chrono::steady_clock::now();
  // Unset has to give the same key as Intl and share its remembered result, or the timing check
  // below would fail.
  const std::string b = DeriveRootKey(util::Dea::Unset, nonce, key.roots);
  const auto t2 = std::chrono::steady_clock::now();
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(DeriveRootKey(util::Dea::Gm, nonce, key.roots).size(), 16u);
  EXPECT_NE(DeriveRootKey(util::Dea::Intl, std::string(32, 'm'), key.roots), a);
  // The second call is served from memory: far quicker than 10,000 rounds.
  EXPECT_LT(t2 - t1, (t1 - t0) / 4);
}

}  // namespace
}  // namespace orvex::config
