#include "clusteraccess/aeswithkey/engine.h"

#include <gtest/gtest.h>

#include "clusteraccess/aeswithkey/cipher.h"
#include "common/test_support.h"

namespace orvex::clusteraccess::aeswithkey {
namespace {

using testing_support::EnvGuard;
using testing_support::TempDir;

struct RecordSpec {
  uint32_t id = 1;
  uint32_t kdf = 2;
  uint32_t iteration = 10;
  uint32_t keyLen = 256;
  uint8_t version = 1;
  uint32_t materialLen = 512;
  bool encrypted = false;
  char fill = 'm';                      // a plain material of 512 such bytes
  const std::string* material = nullptr;  // else these bytes
  bool badChecksum = false;
};

std::string Record(const RecordSpec& s) {
  MaterialItem m;
  m.Version = s.version;
  m.Id = s.id;
  m.KdfType = s.kdf;
  m.Iteration = s.iteration;
  m.KeyLen = s.keyLen;
  m.Salt.fill(7);
  m.MaterialLen = s.materialLen;
  m.IsEncrypt = s.encrypted ? 1 : 0;
  const std::string bytes = s.material != nullptr ? *s.material : std::string(512, s.fill);
  std::copy(bytes.begin(), bytes.end(), m.Material.begin());
  m.resetChecksum();
  if (s.badChecksum) m.Checksum[0] ^= 1;
  return m.Bytes();
}

// A shared material encrypted with the key of a root record.
std::string EncryptedShared(const std::string& rootRecord, uint32_t id, const std::string& plainMaterial) {
  auto root = newKeyChain(rootRecord);
  EXPECT_TRUE(root && root->resetRootKey());
  auto sealed = encrypt(root->items[0].material.Id, root->items[0].key, plainMaterial);
  auto raw = FromHex(*sealed);
  EXPECT_EQ(raw->size(), 552u);
  RecordSpec spec;
  spec.id = id;
  spec.materialLen = 552;
  spec.encrypted = true;
  spec.material = &*raw;
  return Record(spec);
}

TEST(KeyChainTest, FileLengthAndMaterialChecks) {
  std::string sixteen;
  for (uint32_t i = 1; i <= 16; ++i) sixteen += Record({.id = i});
  EXPECT_EQ(newKeyChain(sixteen)->items.size(), 16u);
  EXPECT_EQ(newKeyChain(sixteen + Record({})).error().Error(), "newKeyChain key item 17 is larger than max value.");
  EXPECT_EQ(newKeyChain(std::string(1000, 'x')).error().Error(), "newKeyChain key len 1000 is not correct.");
  EXPECT_EQ(newKeyChain(std::string_view("", 0)).error().Error(), "newKeyChain key len 0 is not correct.");

  struct Case {
    RecordSpec spec;
    std::string error;  // empty: accepted
  } cases[] = {
      {{.keyLen = 192}, ""},
      {{.kdf = 1, .keyLen = 128}, ""},
      {{.keyLen = 64}, "material keylen 64 is not supported."},
      {{.version = 2}, "material version 2 is not supported."},
      {{.id = 0}, "material id 0 is not supported."},
      {{.kdf = 3}, "material kdf type 3 is not supported."},
      {{.materialLen = 100}, "material MaterialLen 100 is not correct."},
      {{.iteration = 20481}, "material iteration 20481 is too lager."},
      {{.badChecksum = true}, "material checksum error."},
  };
  for (const Case& c : cases) {
    auto got = newKeyChain(Record(c.spec));
    if (c.error.empty()) {
      EXPECT_TRUE(got) << got.error().Error();
    } else {
      ASSERT_FALSE(got) << c.error;
      EXPECT_EQ(got.error().Error(), "newKeyChain create item failed. newKeyChainItem key format error. " + c.error);
    }
  }
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = Record({.id = 1, .fill = 'r'});
    testing_support::WriteFile(dir_ / "root.key", root_);
    testing_support::WriteFile(dir_ / "common_shared.key",
                               EncryptedShared(root_, 3, std::string(512, 's')) + Record({.id = 2, .keyLen = 128}));
  }
  std::unique_ptr<gcrypto::Engine> Make() {
    auto e = Initial();
    EXPECT_TRUE(e) << e.error().Error();
    return e ? std::move(*e) : nullptr;
  }

  TempDir dir_;
  EnvGuard path_{"PAAS_CRYPTO_PATH", dir_.path().c_str()};
  std::string root_;
};

TEST_F(EngineTest, RoundTripInEveryTextForm) {
  auto e = Make();
  ASSERT_TRUE(e);
  auto sealed = e->Encrypt(0, "hello");
  ASSERT_TRUE(sealed);
  EXPECT_EQ(sealed->size(), 80u);
  EXPECT_EQ(e->Encrypt(0, "sixteen bytes!!!")->size(), 112u) << "a whole block of padding";
  EXPECT_EQ(sealed->substr(0, 16), "0000000100000003") << "version 1, the newest key id";
  EXPECT_EQ(*e->Decrypt(0, *sealed), "hello");
  std::string lower = *sealed;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(*e->Decrypt(0, lower), "hello");
  EXPECT_EQ(e->Encrypt(0, "")->size(), 80u);

  const std::string longText(48, 'L');
  EXPECT_EQ(*e->Decrypt(0, *FromHex(*e->Encrypt(0, longText))), longText) << "raw form of 80 bytes";
  const std::string shortRaw = *FromHex(*e->Encrypt(0, "x"));
  EXPECT_EQ(e->Decrypt(0, shortRaw).error().Error(), "Decrypt data len 40 is less than minimal len 80.");
  EXPECT_EQ(e->Decrypt(0, sealed->substr(0, 79)).error().Error(), "Decrypt data len 79 is less than minimal len 80.");
}

TEST_F(EngineTest, DecryptFailures) {
  auto e = Make();
  ASSERT_TRUE(e);
  std::string sealed = *e->Encrypt(0, "hello");
  std::string otherId = sealed;
  otherId.replace(8, 8, "00000009");
  EXPECT_EQ(e->Decrypt(0, otherId).error().Error(), "Decrypt key error. KeyChain the key 9 is not exist.");
  EXPECT_TRUE(e->Decrypt(0, std::string(80, 'Z')).error().Error().starts_with(
      "Decrypt change ascii to bits stream failed. "));
  EXPECT_EQ(e->Decrypt(0, sealed + "00").error().Error(),
            "Decrypt cipher data len 17 is not correct, not a multiple of 16.");
  EXPECT_EQ(e->FileEncrypt(0, "a", "b").error().Error(), "Not Implemented");
  EXPECT_EQ(e->FileDecrypt(0, "a", "b").error().Error(), "Not Implemented");
}

TEST_F(EngineTest, KeyMaterialOfTheCaller) {
  auto e = Make();
  ASSERT_TRUE(e);
  const std::string material = Record({.id = 5}) + Record({.id = 4, .kdf = 1});
  auto sealed = e->EncryptWithKey(material, "secret");
  ASSERT_TRUE(sealed);
  EXPECT_EQ(sealed->substr(8, 8), "00000005");
  EXPECT_EQ(*e->DecryptWithKey(material, *sealed), "secret");
  EXPECT_EQ(static_cast<Engine&>(*e).CachedChains(), 1u);
  EXPECT_FALSE(e->Decrypt(0, *sealed)) << "the shared chain has no key 5";

  EXPECT_EQ(e->EncryptWithKey(EncryptedShared(root_, 6, std::string(512, 'q')), "x").error().Error(),
            "EncryptWithKey KeyChain reset key failed. KeyChainItem no key to decrypt material.");
  EXPECT_TRUE(e->DecryptWithKey("short", *sealed).error().Error().starts_with("DecryptWithKey newKeyChain"));
}

TEST_F(EngineTest, ChangedKeyFileIsReadForEachCall) {
  auto e = Make();
  ASSERT_TRUE(e);
  const std::string shared = dir_ / "common_shared.key";
  testing_support::WriteFile(shared, Record({.id = 7}));
  std::filesystem::last_write_time(shared, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
  EXPECT_EQ(e->Encrypt(0, "x")->substr(8, 8), "00000007");
  testing_support::WriteFile(shared, "broken");
  std::filesystem::last_write_time(shared, std::filesystem::file_time_type::clock::now() + std::chrono::hours(2));
  EXPECT_EQ(e->Encrypt(0, "x")->substr(8, 8), "00000003") << "a failed reload keeps the chains of Initial";
}

TEST_F(EngineTest, EncryptedRootIsRefused) {
  testing_support::WriteFile(dir_ / "root.key", EncryptedShared(root_, 1, std::string(512, 'r')));
  auto e = Initial();
  ASSERT_FALSE(e);
  EXPECT_EQ(e.error().Error(),
            "Initial resetEngine KeyChain reset root key failed. KeyChainItem root key material can't be encrypted.");
}

TEST_F(EngineTest, MissingFolderIsCreated) {
  EnvGuard path("PAAS_CRYPTO_PATH", (dir_ / "new/keys").c_str());
  auto e = Initial();
  ASSERT_FALSE(e);
  EXPECT_TRUE(e.error().Error().starts_with("Initial resetEngine read root material failed. ")) << e.error().Error();
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "new/keys"));
}

TEST(CacheSizeTest, FromTheEnvironment) {
  struct Case {
    const char* value;
    size_t want;
  } cases[] = {{nullptr, 500}, {"0", 0}, {"1000000", 1000000}, {"2000000", 500}, {"-1", 500}, {"abc", 500}, {"", 500}};
  for (const Case& c : cases) {
    EnvGuard env("PAAS_CRYPTO_CACHE_SIZE", c.value);
    EXPECT_EQ(CacheSizeFromEnv(), c.want) << (c.value ? c.value : "(unset)");
  }
}

TEST(CacheSizeTest, ZeroKeepsNothing) {
  TempDir dir;
  EnvGuard path("PAAS_CRYPTO_PATH", dir.path().c_str());
  const std::string root = Record({.id = 1, .fill = 'r'});
  testing_support::WriteFile(dir / "root.key", root);
  testing_support::WriteFile(dir / "common_shared.key", Record({.id = 2}));
  SetCacheSize(0);
  auto e = Initial();
  SetCacheSize(kDefaultCacheSize);
  ASSERT_TRUE(e) << e.error().Error();
  ASSERT_TRUE((*e)->EncryptWithKey(Record({.id = 9}), "x"));
  EXPECT_EQ(static_cast<Engine&>(**e).CachedChains(), 0u);
}

TEST(RegisterEngineTest, RegistersOnce) {
  RegisterEngine();
  RegisterEngine();
  EXPECT_TRUE(gcrypto::IsRegistered("aeswithkey"));
}

}  // namespace
}  // namespace orvex::clusteraccess::aeswithkey
