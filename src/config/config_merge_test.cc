/*
 * Plays two runs of the program against one real store by loading config.json into separate
 * configuration objects and saving them in turn. Each load keeps a snapshot of what it read, and
 * each save merges the changes since that snapshot into the file as it then stands. The checks
 * load the file once more, so they see what was stored and not what either run held in memory.
 */
#include "config/config_merge.h"

#include <functional>

#include <gtest/gtest.h>

#include "config/configuration.h"
#include "config/testing_home.h"
#include "util/dea.h"
#include "util/files.h"
#include "util/paths.h"

namespace orvex::config {
namespace {

using Change = std::function<void(configuration&)>;

// Adds or replaces an AK/SK profile with readable keys "AK-<name>", "SK-<name>".
void PutKeys(configuration& c, const std::string& name, const std::string& region = "r1") {
  auto [p, found] = c.GetProfile(name);
  p.AuthMode = "AKSK";
  p.Region = region;
  // A failed ASSERT leaves only this helper; the calling test carries on.
  ASSERT_TRUE(p.SetAkAndSk("cli-access-key", "cli-secret-key", "AK-" + name, "SK-" + name));
  c.modifyAndSetCurrentProfile(p);
}

// The pointer leads into the Profiles vector, so adding or erasing profiles can invalidate it. It
// is null when the name is absent.
Profile* Find(configuration& c, std::string_view name) {
  const int i = c.getProfileIndex(name);
  return i < 0 ? nullptr : &c.Profiles[static_cast<size_t>(i)];
}

class ConfigMergeTest : public testing::HomeTest {
 protected:
  void SetUp() override {
    testing::HomeTest::SetUp();
    Fresh();
  }
  // A store holding the profiles "default" and "gone".
  static void Fresh() {
    // All three go together. A config.json left behind would be merged into the new one, and since
    // a newly made configuration has no snapshot, old profiles would count as another run's
    // additions and survive.
    util::RemovePath({util::ConfigFilePath, util::CipherFilePath, util::RootDirPath});
    auto c = createConfigurationByDea(util::Dea::Intl);
    ASSERT_TRUE(c);
    PutKeys(*c, "default");
    PutKeys(*c, "gone");
    ASSERT_TRUE(saveConfiguration(*c));
  }
  static std::shared_ptr<configuration> Load() {
    Conf conf;
    conf.GetLocalConfiguration();
    // ASSERT cannot be used in a function that returns a value.
    EXPECT_FALSE(conf.GetErr) << conf.GetErr->GetErrorMessage();
    return conf.Configuration;
  }
};

// Two runs load the same file; the first saves its change, then the second
// saves its own: the file must hold both.
TEST_F(ConfigMergeTest, TwoRunsKeepBothChanges) {
  struct Case {
    const char* name;
    Change first, second;
    std::function<void(configuration&)> check;
  };
  const Case cases[] = {
      {"profiles added by both", [](configuration& c) { PutKeys(c, "a"); }, [](configuration& c) { PutKeys(c, "b"); },
       [](configuration& c) {
         EXPECT_TRUE(Find(c, "a"));
         EXPECT_TRUE(Find(c, "b"));
         // Both runs moved the current profile away from "gone"; the later save wins where both
         // changed the same setting.
         EXPECT_EQ(c.CurrentProfile, "b");
       }},
      {"different members of one profile",
       [](configuration& c) { Find(c, "default")->Region = "r2"; },
       [](configuration& c) { Find(c, "default")->ProjectId = "p-1"; },
       [](configuration& c) {
         // The second run still holds region "r1", equal to its snapshot, so the file's "r2" stays
         // and only projectId is replaced.
         EXPECT_EQ(Find(c, "default")->Region, "r2");
         EXPECT_EQ(Find(c, "default")->ProjectId, "p-1");
       }},
      {"a removal beside a change",
       [](configuration& c) { c.Profiles.erase(c.Profiles.begin() + c.getProfileIndex("gone")); },
       [](configuration& c) { Find(c, "default")->Region = "r3"; },
       [](configuration& c) {
         EXPECT_FALSE(Find(c, "gone"));
         EXPECT_EQ(Find(c, "default")->Region, "r3");
       }},
      {"a setting beside a profile",
       [](configuration& c) { c.Language = "cn"; }, [](configuration& c) { PutKeys(c, "b"); },
       [](configuration& c) {
         EXPECT_EQ(c.Language, "cn");
         EXPECT_TRUE(Find(c, "b"));
       }},
      {"new keys first, a profile sealed under the old ones second",
       [](configuration& c) { ASSERT_TRUE(c.changeNonce()); }, [](configuration& c) { PutKeys(c, "b"); },
       [](configuration& c) { EXPECT_TRUE(Find(c, "b")); }},
      {"a profile first, new keys second", [](configuration& c) { PutKeys(c, "a"); },
       [](configuration& c) { ASSERT_TRUE(c.rebuildByAuthEncrypt("false")); },
       [](configuration& c) {
         // The later run changed the keys, so its set wins, and "a", stored under the earlier set,
         // is decrypted and stored anew.
         EXPECT_EQ(c.AuthEncrypt, "false");
         EXPECT_TRUE(Find(c, "a"));
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Fresh();
    // Both load before either saves, which gives them the same starting point.
    auto one = Load(), two = Load();
    k.first(*one);
    ASSERT_TRUE(saveConfiguration(*one));
    k.second(*two);
    ASSERT_TRUE(saveConfiguration(*two));
    auto result = Load();
    k.check(*result);
    // Every stored secret still opens under the keys of the file.
    for (Profile& p : result->Profiles) {
      auto keys = p.GetAKSKSecToken();
      ASSERT_TRUE(keys) << p.ProfileName;
      EXPECT_EQ(keys->Sk.str(), "SK-" + p.ProfileName);
    }
  }
}

// After its first save, the snapshot of `two` is its own view, without "a". The next merge
// therefore finds "a" only in the file and keeps it; a snapshot of the merged file would make "a"
// look removed.
TEST_F(ConfigMergeTest, ARunSavingTwiceAppliesOnlyItsLaterChange) {
  auto one = Load(), two = Load();
  PutKeys(*one, "a");
  ASSERT_TRUE(saveConfiguration(*one));
  Find(*two, "default")->Region = "r9";
  ASSERT_TRUE(saveConfiguration(*two));
  // `two` does not hold "a"; a second save of it must not remove it.
  two->Warning = "false";
  ASSERT_TRUE(saveConfiguration(*two));
  auto result = Load();
  EXPECT_TRUE(Find(*result, "a"));
  EXPECT_EQ(Find(*result, "default")->Region, "r9");
  EXPECT_EQ(result->Warning, "false");
}

TEST_F(ConfigMergeTest, AProfileRemovedMeanwhileComesBackOnlyWhenChangedHere) {
  auto one = Load(), two = Load();
  one->Profiles.erase(one->Profiles.begin() + one->getProfileIndex("gone"));
  // The index is looked up afresh because the first erase may have shifted it.
  one->Profiles.erase(one->Profiles.begin() + one->getProfileIndex("default"));
  ASSERT_TRUE(saveConfiguration(*one));
  // "default" now differs from the snapshot and returns, while the untouched "gone" stays removed.
  Find(*two, "default")->Region = "r5";
  ASSERT_TRUE(saveConfiguration(*two));
  auto result = Load();
  EXPECT_FALSE(Find(*result, "gone"));
  ASSERT_TRUE(Find(*result, "default"));
  EXPECT_EQ(Find(*result, "default")->Region, "r5");
}

}  // namespace
}  // namespace orvex::config
