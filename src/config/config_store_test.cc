/*
 * Saves a small configuration to disk, edits or damages the files behind it, loads it again and
 * checks both the result and the bytes that are left. Most tests start from the fixture's save
 * helper and end in its load helper, which hands back a failure inside the returned object instead
 * of throwing. Two tests change state of the whole process, the umask and the file-size limit, and
 * put the old value back right after the save so that later steps are not affected. Several checks
 * compare exact file text, so a change of layout, key order or indentation shows up here.
 */
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "config/cipher_key.h"
#include "config/config_json.h"
#include "config/configuration.h"
#include "config/testing_home.h"
#include "util/dea.h"
#include "util/paths.h"

namespace orvex::config {
namespace {

class ConfigStoreTest : public testing::HomeTest {
 protected:
  // A saved configuration with one AK/SK profile "default".
  configuration SaveOneProfile(std::string_view ak = "AKEXAMPLE", std::string_view sk = "SKEXAMPLE") {
    auto c = createConfigurationByDea(util::Dea::Intl);
    EXPECT_TRUE(c);
    Profile p("default");
    p.AuthMode = "AKSK";
    // The binding comes before SetAkAndSk, so the profile already points at its configuration when
    // it takes the credentials.
    p.SetConfiguration(&*c);
    EXPECT_TRUE(p.SetAkAndSk("cli-access-key", "cli-secret-key", ak, sk));
    p.ReadTimeout = 10;
    p.ConnectTimeout = 5;
    // Stores a copy of p, bound to *c, and makes "default" the current profile; later changes to p
    // would not reach the saved list.
    c->modifyAndSetCurrentProfile(p);
    EXPECT_TRUE(saveConfiguration(*c));
    // *c dies with this function. The move constructor binds the stored profile to the returned
    // object and takes Loaded along, which a later save uses as its base.
    return std::move(*c);
  }

  // A failed load does not stop the test here, so callers look at GetErr before they use
  // Configuration. Returning Conf by value leaves the configuration at its address, because Conf
  // holds it through a shared pointer.
  Conf Load() {
    Conf conf;
    conf.GetLocalConfiguration();
    return conf;
  }
};

TEST_F(ConfigStoreTest, SaveWritesTheFileLayoutAndLoadReadsItBack) {
  configuration saved = SaveOneProfile();
  const std::string text = Read(util::ConfigFilePath);
  // Tab indentation, key order, switches as texts, no final line end.
  EXPECT_TRUE(text.starts_with("{\n\t\"crypter\": \"")) << text;
  EXPECT_NE(text.back(), '\n');
  const std::vector<std::string> order = {"\"crypter\"", "\"nonce\"", "\"localDea\"", "\"authEncrypt\": \"true\"",
                                          "\"language\"", "\"offline\": \"false\"", "\"agreePrivacy\"",
                                          "\"warning\": \"true\"", "\"current\": \"default\"", "\"profiles\""};
  size_t at = 0;
  for (const auto& key : order) {
    // Each search starts at the previous hit, so a key that stands too early in the file is not
    // found and the test stops.
    const size_t pos = text.find(key, at);
    ASSERT_NE(pos, std::string::npos) << key << " in\n" << text;
    at = pos;
  }
  // Profile objects sit two tabs deep and their fields three, with the name first.
  EXPECT_NE(text.find("\n\t\t{\n\t\t\t\"name\": \"default\""), std::string::npos) << text;
  // The plain work key and the plain credentials never reach the file.
  EXPECT_EQ(text.find(saved.Crypter), std::string::npos);
  EXPECT_EQ(text.find("AKEXAMPLE"), std::string::npos);

  Conf conf = Load();
  // The streamed message is evaluated only when the check fails, so an empty GetErr is not
  // dereferenced after a clean load.
  ASSERT_FALSE(conf.GetErr) << conf.GetErr->GetErrorMessage();
  // The file holds this key wrapped, so equality with the in-memory value shows that the load
  // unwrapped it.
  EXPECT_EQ(conf.Configuration->Crypter, saved.Crypter);
  auto [p, found] = conf.Configuration->GetProfile("default");
  ASSERT_TRUE(found);
  auto keys = p.GetAKSKSecToken();
  ASSERT_TRUE(keys);
  EXPECT_EQ(keys->Ak.view(), "AKEXAMPLE");
  EXPECT_EQ(keys->Sk.view(), "SKEXAMPLE");
}

TEST_F(ConfigStoreTest, ModesAreExactWhateverTheUmask) {
  // This mask takes away the owner's write bit and all group and other bits: a file created with
  // 0600 would end up as 0400, a directory created with 0700 as 0500. The modes below therefore
  // hold only if the save sets them itself and does not rely on the mode given at creation.
  const mode_t old = ::umask(0277);
  SaveOneProfile();
  ::umask(old);
  EXPECT_EQ(Mode(util::ConfigFilePath), 0600u);
  EXPECT_EQ(Mode(util::CipherFilePath), 0400u);
  EXPECT_EQ(Mode(util::RootDirPath), 0700u);
  int components = 0;
  // Walks the whole key store: directories have names of 8 characters, and each regular file is
  // one component of 72 bytes, three in total.
  for (const auto& e : std::filesystem::recursive_directory_iterator(util::RootDirPath)) {
    if (e.is_directory()) {
      EXPECT_EQ(Mode(e.path()), 0700u) << e.path();
      EXPECT_EQ(e.path().filename().string().size(), 8u);
    } else {
      ++components;
      EXPECT_EQ(Mode(e.path()), 0400u) << e.path();
      EXPECT_EQ(std::filesystem::file_size(e.path()), 72u);
    }
  }
  EXPECT_EQ(components, 3);
  const std::string cipher = Read(util::CipherFilePath);
  // Three "directory/file" pairs joined by semicolons, each name 8 letters or digits. regex_match
  // must cover the whole text, so a line end after the closing brace would fail too.
  EXPECT_TRUE(std::regex_match(cipher, std::regex("\\{\n\t\"createTime\": [0-9]+,\n\t\"cryptComponent\": "
                                                  "\"[0-9a-zA-Z]{8}/[0-9a-zA-Z]{8};[0-9a-zA-Z]{8}/[0-9a-zA-Z]{8};"
                                                  "[0-9a-zA-Z]{8}/[0-9a-zA-Z]{8}\"\n\\}")))
      << cipher;
}

TEST_F(ConfigStoreTest, ASecondSaveKeepsTheWrappedKeyWhenNothingChanged) {
  configuration c = SaveOneProfile();
  const std::string first = Read(util::ConfigFilePath);
  // Nothing changed since the first save, so the file must stay the same byte for byte, wrapped
  // key and nonce included.
  ASSERT_TRUE(saveConfiguration(c));
  EXPECT_EQ(Read(util::ConfigFilePath), first);
}

TEST_F(ConfigStoreTest, MissingDefaultsAreFilledAndSavedAtLoad) {
  SaveOneProfile();
  std::string text = Read(util::ConfigFilePath);
  // Whole lines are cut out, with comma and line end, so the remaining text is still valid JSON
  // and only the settings are missing.
  for (const char* key : {"\t\"offline\": \"false\",\n", "\t\"warning\": \"true\",\n", "\t\"authEncrypt\": \"true\",\n",
                          "\t\t\t\"connectTimeout\": 5,\n"}) {
    const size_t pos = text.find(key);
    ASSERT_NE(pos, std::string::npos) << key;
    text.erase(pos, std::strlen(key));
  }
  Write(util::ConfigFilePath, text);
  Conf conf = Load();
  ASSERT_FALSE(conf.GetErr) << conf.GetErr->GetErrorMessage();
  // The file is read again, not conf, because the filled values must have been written back by the
  // load. The timeout of 5 is now the default from assignDefaultValue, no longer the saved one.
  const std::string rewritten = Read(util::ConfigFilePath);
  EXPECT_NE(rewritten.find("\"offline\": \"false\""), std::string::npos);
  EXPECT_NE(rewritten.find("\"warning\": \"true\""), std::string::npos);
  EXPECT_NE(rewritten.find("\"authEncrypt\": \"true\""), std::string::npos);
  EXPECT_NE(rewritten.find("\"connectTimeout\": 5"), std::string::npos);
  EXPECT_NE(rewritten.find("\"retryCount\": 0"), std::string::npos);
}

// Every damage of the store or the file gives its own message and leaves the
// files as they were.
TEST_F(ConfigStoreTest, DamagedStoresAndFilesAreReportedWithoutRewriting) {
  const std::string cli = util::CliName;
  const std::string destroyed = common::GetMessageWithOneParam("CONFIG_DESTROYED_ERROR", cli);
  const std::string tampered = common::GetMessageWithOneParam("CONFIG_TAMPER_ERROR", cli);
  const std::string parse = common::GetMessageWithOneParam("CONFIG_PARSE_ERROR", cli);
  // Directory order is unspecified, so this may be any of the three components; the expected
  // errors must hold for each of them. Gives an empty path when the store has no file.
  auto firstComponent = [] {
    for (const auto& e : std::filesystem::recursive_directory_iterator(util::RootDirPath)) {
      if (e.is_regular_file()) return e.path().string();
    }
    return std::string();
  };
  // One row is one kind of damage, done after a good save, with the inner message and the tag that
  // the load must report. The rows tell length from content: a component of 73 bytes counts as
  // tampered, while 72 wrong bytes end in the parse error.
  struct Case {
    const char* name;
    std::function<void()> damage;
    std::string expected;
    common::ErrTag tag;
  } cases[] = {
      {"cipher.json missing", [] { std::filesystem::remove(util::CipherFilePath); }, destroyed, common::ErrTag::Use},
      {"cipher.json not JSON", [] { Write(util::CipherFilePath, "{"); },
       common::GetMessageWithOneParam("CONFIG_FORMAT_DESTROYED_ERROR", cli), common::ErrTag::Use},
      {"component missing", [&] { std::filesystem::remove(firstComponent()); }, destroyed, common::ErrTag::Use},
      {"component one byte longer", [&] { Write(firstComponent(), std::string(73, 'a')); }, tampered,
       common::ErrTag::Use},
      {"component replaced", [&] { Write(firstComponent(), std::string(72, 'a')); }, parse, common::ErrTag::Cli},
      {"nonce edited",
       [] {
         std::string t = Read(util::ConfigFilePath);
         // The searched text is 10 characters long, so pos is the first character of the nonce.
         // Swapping to 'a' or 'b' as needed makes sure that it really changes.
         const size_t pos = t.find("\"nonce\": \"") + 10;
         t[pos] = t[pos] == 'a' ? 'b' : 'a';
         Write(util::ConfigFilePath, t);
       },
       parse, common::ErrTag::Cli},
      {"nonce removed",
       [] {
         std::string t = Read(util::ConfigFilePath);
         t = std::regex_replace(t, std::regex("\t\"nonce\": \"[0-9a-zA-Z]+\",\n"), "");
         Write(util::ConfigFilePath, t);
       },
       parse, common::ErrTag::Cli},
      {"wrapped key not base64",
       [] {
         std::string t = Read(util::ConfigFilePath);
         // Asterisks are not in the base64 alphabet, so decoding must fail before any unwrapping.
         t = std::regex_replace(t, std::regex("\"crypter\": \"[^\"]+\""), "\"crypter\": \"***\"");
         Write(util::ConfigFilePath, t);
       },
       parse, common::ErrTag::Cli},
  };
  for (const auto& c : cases) {
    // Key store, cipher.json and config.json all go, so the damage of one row cannot leak into the
    // next.
    std::filesystem::remove_all(util::ConfigDirPath + "/root");
    std::filesystem::remove(util::CipherFilePath);
    std::filesystem::remove(util::ConfigFilePath);
    SaveOneProfile();
    c.damage();
    // Taken after the damage, so the last check of the loop proves that the load neither repaired
    // nor rewrote the file.
    const std::string before = Read(util::ConfigFilePath);
    Conf conf = Load();
    ASSERT_TRUE(conf.GetErr) << c.name;
    // The specific message arrives wrapped in the general read error, so the two are compared as
    // one text.
    EXPECT_EQ(conf.GetErr->errMessage, common::GetMessageWithOneParam("CONFIG_READ_FILE_ERROR", c.expected))
        << c.name;
    EXPECT_EQ(conf.GetErr->errTag, c.tag) << c.name;
    EXPECT_EQ(Read(util::ConfigFilePath), before) << c.name;
  }
}

TEST_F(ConfigStoreTest, FileOfFiveMebibytesIsReadAndOneByteMoreRefused) {
  SaveOneProfile();
  // The padding fills the file to exactly 5 * 1024 * 1024 = 5242880 bytes, the largest size
  // accepted; the single blank added later makes 5242881.
  std::string text = Read(util::ConfigFilePath);
  // Pad inside the top-level object with blanks, which JSON ignores.
  text.insert(1, std::string(5242880 - text.size(), ' '));
  Write(util::ConfigFilePath, text);
  Conf ok = Load();
  EXPECT_FALSE(ok.GetErr) << ok.GetErr->GetErrorMessage();
  text.insert(1, " ");
  Write(util::ConfigFilePath, text);
  Conf big = Load();
  ASSERT_TRUE(big.GetErr);
  EXPECT_NE(big.GetErr->errMessage.find(common::GetMessage("FILE_OVERSIZE_ERROR")), std::string::npos);
}

TEST_F(ConfigStoreTest, MissingFileIsTheNoConfigurationError) {
  Conf conf = Load();
  ASSERT_TRUE(conf.GetErr);
  // This compares the message text only, so the tag needs its own check.
  EXPECT_TRUE(IsNoConfigExistError(*conf.GetErr));
  EXPECT_EQ(conf.GetErr->errTag, common::ErrTag::Use);
}

// A full disk or a file-size limit in the middle of a save: the save fails
// with the system's error and the old files stay whole.
TEST_F(ConfigStoreTest, FailedWriteLeavesTheOldFileWhole) {
  configuration c = SaveOneProfile();
  const std::string before = Read(util::ConfigFilePath);
  const std::string cipherBefore = Read(util::CipherFilePath);
  Profile extra("second");
  extra.AuthMode = "qvmAgency";
  // The change exists in memory only; it gives the save something new to write.
  c.modifyAndSetCurrentProfile(extra);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit zero = old;
  // Only the soft limit drops, so it can be raised again without privileges. With a limit of 0, a
  // write that would extend a file fails with EFBIG, provided SIGXFSZ does not end the process
  // first.
  zero.rlim_cur = 0;
  setrlimit(RLIMIT_FSIZE, &zero);
  auto r = saveConfiguration(c);
  // Restored before the assertions, since a failing ASSERT returns at once and would leave the
  // limit in place for the tests that follow.
  setrlimit(RLIMIT_FSIZE, &old);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().errTag, common::ErrTag::Use);
  EXPECT_NE(r.error().errMessage.find(std::strerror(EFBIG)), std::string::npos) << r.error().errMessage;
  EXPECT_EQ(Read(util::ConfigFilePath), before);
  EXPECT_EQ(Read(util::CipherFilePath), cipherBefore);
  // No temporary file is left beside it.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(util::ConfigDirPath)) {
    (void)e;
    ++entries;
  }
  Conf conf = Load();
  EXPECT_FALSE(conf.GetErr);
  // The profile "second" stayed in c and did not reach the file.
  EXPECT_EQ(conf.Configuration->Profiles.size(), 1u);
  EXPECT_LE(entries, 5) << "config.json, cipher.json, root, log, config.lock";
}

TEST_F(ConfigStoreTest, ASaveRemovesTheTemporaryFilesOfKilledSaves) {
  configuration c = SaveOneProfile();
  // Both names follow the same pattern and differ only in the file they belong to, so the cleanup
  // must match the prefix of its own target.
  const std::string stale = util::JoinPath({util::ConfigDirPath, ".config.json.tmp-Kq81zP"});
  const std::string foreign = util::JoinPath({util::ConfigDirPath, ".cipher.json.tmp-Kq81zP"});
  for (const std::string& p : {stale, foreign}) {
    std::ofstream(p) << "{\"half\":";
  }
  ASSERT_TRUE(saveConfiguration(c));
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(foreign)) << "only the leftovers of config.json";
  EXPECT_FALSE(Load().GetErr);
}

TEST_F(ConfigStoreTest, ProfileLookupsMatchNamesExactly) {
  configuration c = SaveOneProfile();
  Conf conf = Load();
  // An empty name stands for the current profile.
  EXPECT_TRUE(conf.GetProfileByConf(""));
  EXPECT_EQ(conf.CustomProfile->ProfileName, "default");
  auto miss = conf.GetProfileByConf("Default");
  ASSERT_FALSE(miss);
  EXPECT_EQ(miss.error().errMessage, common::GetMessageWithOneParam("CONFIG_PROFILE_NOT_EXIST_ERROR", "Default"));
  // Changed in memory only, so the current profile now names an entry that is not in the list.
  conf.Configuration->CurrentProfile = "gone";
  auto current = conf.LoadCurrentProfile();
  ASSERT_FALSE(current);
  EXPECT_EQ(current.error().errMessage,
            common::GetMessageWithTwoParam("CONFIG_DEFAULT_PROFILE_NO_EXIST_ERROR", "gone", util::CliName));
  Profile added("new");
  added.AuthMode = "qvmAgency";
  // The name is new, so the profile is appended at the end and also replaces "gone" as the current
  // one.
  ASSERT_TRUE(conf.Configuration->ModifyAndSaveProfile(added));
  EXPECT_EQ(conf.Configuration->Profiles.back().ProfileName, "new");
  EXPECT_EQ(conf.Configuration->CurrentProfile, "new");
}

}  // namespace
}  // namespace orvex::config
