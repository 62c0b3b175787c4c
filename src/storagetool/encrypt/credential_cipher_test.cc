#include "storagetool/encrypt/credential_cipher.h"

#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "common/test_support.h"

namespace orvex::storagetool::encrypt {
namespace {

using testing_support::TempDir;

// Encrypts as the config command does: new key files beside the old, the
// value stored, then the new files made current.
std::string Store(std::string_view plain, std::string_view keyName, const KeyOwner& owner) {
  auto stored = EncryptWithAES(plain, keyName, owner);
  EXPECT_TRUE(stored) << keyName;
  if (!stored) return "";
  EXPECT_TRUE(SettleKeyFiles(keyName, owner, *stored)) << keyName;
  return *stored;
}

TEST(CredentialCipherTest, OnlyTheLatestEncryptionDecrypts) {
  TempDir dir;
  const KeyOwner owner{dir.path(), ""};
  auto first = Store("AKID", "ak", owner);
  auto second = Store("AKID", "ak", owner);
  EXPECT_NE(first, second);
  EXPECT_EQ(*DecryptWithAES(second, "ak", owner), "AKID");
  // The blocks carry no checksum: under the new keys the old text fails on
  // its padding, except about once in 256 key sets where the padding happens
  // to hold. Either way its plain text never comes back.
  auto old = DecryptWithAES(first, "ak", owner);
  EXPECT_NE(old.value_or(""), "AKID");
  if (!old) {
    EXPECT_EQ(old.error().fault, DecryptFault::NotCipherText);
  }
  EXPECT_EQ(testing_support::ModeOf(dir / ".vltutilAppData/.vltutilkeycomponent_ak"), 0600u);
  EXPECT_EQ(testing_support::ReadFile(dir / ".vltutilAppData/.vltutilkeycomponent_ak").size(), 32u);
}

TEST(CredentialCipherTest, EmptyTextWritesNoKeyFiles) {
  TempDir dir;
  EXPECT_EQ(*EncryptWithAES("", "sk", KeyOwner{dir.path(), ""}), "");
  struct stat st {};
  EXPECT_NE(::stat((dir / ".vltutilAppData").c_str(), &st), 0);
}

TEST(CredentialCipherTest, EachConfigurationFileKeepsItsOwnKeys) {
  TempDir dir;
  const KeyOwner main{dir.path(), ""}, other{dir.path(), "other.cfg"};
  auto a = Store("main-key", "ak", main);
  auto b = Store("other-key", "ak", other);
  EXPECT_EQ(*DecryptWithAES(a, "ak", main), "main-key");
  EXPECT_EQ(*DecryptWithAES(b, "ak", other), "other-key");
  EXPECT_EQ(testing_support::ReadFile(dir / ".vltutilAppData/.vltutilsalt_ak_other.cfg").size(), 16u);
}

TEST(CredentialCipherTest, AFileWithoutKeysOfItsOwnReadsTheSharedOnes) {
  TempDir dir;
  auto shared = Store("legacy", "sk", KeyOwner{dir.path(), ""});
  EXPECT_EQ(*DecryptWithAES(shared, "sk", KeyOwner{dir.path(), "second.cfg"}), "legacy");
}

TEST(CredentialCipherTest, MissingUnreadableAndWrongKeysAreToldApart) {
  TempDir dir;
  const KeyOwner owner{dir.path(), ""};
  auto none = DecryptWithAES("abcd", "ak", owner);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().fault, DecryptFault::NoKeyFiles);

  auto stored = Store("AKID", "ak", owner);
  // Three bytes short of whole blocks: refused under any key.
  auto cut = DecryptWithAES(stored.substr(0, stored.size() - 4), "ak", owner);
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error().fault, DecryptFault::NotCipherText);

  const std::string iv = dir / ".vltutilAppData/.vltutiltempiv_ak";
  ::unlink(iv.c_str());
  ASSERT_EQ(::mkdir(iv.c_str(), 0700), 0);  // a folder where the IV file was: cannot be read
  auto unreadable = DecryptWithAES(stored, "ak", owner);
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error().fault, DecryptFault::KeysUnreadable);
}

TEST(CredentialCipherTest, NewKeyFilesWaitBesideTheOldUntilSettled) {
  TempDir dir;
  const KeyOwner owner{dir.path(), ""};
  const std::string before = Store("OLD", "ak", owner);
  const std::string component = dir / ".vltutilAppData/.vltutilkeycomponent_ak";
  const std::string oldComponent = testing_support::ReadFile(component);

  auto after = EncryptWithAES("NEW", "ak", owner);
  ASSERT_TRUE(after);
  EXPECT_EQ(testing_support::ReadFile(component), oldComponent) << "the current key files are untouched";
  EXPECT_EQ(*DecryptWithAES(before, "ak", owner), "OLD") << "the value still in the file decrypts";
  EXPECT_EQ(*DecryptWithAES(*after, "ak", owner), "NEW") << "and so does the new one";

  // The value stored is the one that stays: settled on the old value (the
  // write of the new one failed), the new key files go.
  ASSERT_TRUE(SettleKeyFiles("ak", owner, before));
  EXPECT_EQ(*DecryptWithAES(before, "ak", owner), "OLD");
  // Under a key not its own a text fails on its padding, except about once in
  // 256 keys where the padding happens to hold: the plain text is never back.
  EXPECT_NE(DecryptWithAES(*after, "ak", owner).value_or(""), "NEW");
  EXPECT_TRUE(std::filesystem::is_empty(dir / ".vltutilAppData/pending"));

  after = EncryptWithAES("NEW", "ak", owner);
  ASSERT_TRUE(SettleKeyFiles("ak", owner, *after));
  EXPECT_NE(testing_support::ReadFile(component), oldComponent);
  EXPECT_EQ(*DecryptWithAES(*after, "ak", owner), "NEW");
  EXPECT_NE(DecryptWithAES(before, "ak", owner).value_or(""), "OLD");
  EXPECT_TRUE(std::filesystem::is_empty(dir / ".vltutilAppData/pending"));
}

TEST(CredentialCipherTest, SettlingOneKeyLeavesTheOthersPending) {
  TempDir dir;
  const KeyOwner main{dir.path(), ""}, other{dir.path(), "x.cfg"};
  auto ak = *EncryptWithAES("A", "ak", main);
  auto akCrr = *EncryptWithAES("C", "akCrr", main);
  auto akOther = *EncryptWithAES("X", "ak", other);
  testing_support::WriteFile(dir / ".vltutilAppData/pending/..vltutilsalt_ak.0123456789abcdef.tmp-Ab12Cd", "killed");
  testing_support::WriteFile(dir / ".vltutilAppData/..vltutilsalt_ak.tmp-Ab12Cd", "killed");
  ASSERT_TRUE(SettleKeyFiles("ak", main, ak));
  EXPECT_EQ(*DecryptWithAES(ak, "ak", main), "A");
  EXPECT_EQ(*DecryptWithAES(akCrr, "akCrr", main), "C");
  EXPECT_EQ(*DecryptWithAES(akOther, "ak", other), "X");
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir / ".vltutilAppData/pending")) {
    left.push_back(e.path().filename().string());
  }
  EXPECT_EQ(left.size(), 6u) << "the pending sets of akCrr and of x.cfg stay, the killed write's file goes";
  EXPECT_FALSE(std::filesystem::exists(dir / ".vltutilAppData/..vltutilsalt_ak.tmp-Ab12Cd"));
}

TEST(CredentialCipherTest, StoredForm) {
  struct Case {
    std::string value;
    bool stored;
  } cases[] = {
      {"AKIAIOSFODNN7EXAMPLE", false},                      // 15 bytes
      {"wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY", false},  // 30 bytes
      {"AAAAAAAAAAAAAAAAAAAAAA==", true},                   // one block
      {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=", true},
      {"AAAAAAAAAAAAAAAAAAAAAA=", false},                   // not whole quartets
      {"AAAAAAAAAAAAAAAAAAAAAA-=", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(LooksLikeStoredText(c.value), c.stored) << c.value;
}

TEST(CredentialCipherTest, KeyFolderThatIsAFile) {
  TempDir dir;
  testing_support::WriteFile(dir / ".vltutilAppData", "x");
  auto r = EncryptWithAES("AKID", "ak", KeyOwner{dir.path(), ""});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Error(), "The component folder [" + (dir / ".vltutilAppData") + "] is a file, not a folder");
}

}  // namespace
}  // namespace orvex::storagetool::encrypt
