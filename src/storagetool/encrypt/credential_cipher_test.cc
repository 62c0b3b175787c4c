#include "storagetool/encrypt/credential_cipher.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "common/test_support.h"

namespace orvex::storagetool::encrypt {
namespace {

using testing_support::TempDir;

TEST(CredentialCipherTest, OnlyTheLatestEncryptionDecrypts) {
  TempDir dir;
  const KeyOwner owner{dir.path(), ""};
  auto first = *EncryptWithAES("AKID", "ak", owner);
  auto second = *EncryptWithAES("AKID", "ak", owner);
  EXPECT_NE(first, second);
  EXPECT_EQ(*DecryptWithAES(second, "ak", owner), "AKID");
  auto old = DecryptWithAES(first, "ak", owner);
  ASSERT_FALSE(old);
  EXPECT_EQ(old.error().fault, DecryptFault::NotCipherText);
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
  auto a = *EncryptWithAES("main-key", "ak", main);
  auto b = *EncryptWithAES("other-key", "ak", other);
  EXPECT_EQ(*DecryptWithAES(a, "ak", main), "main-key");
  EXPECT_EQ(*DecryptWithAES(b, "ak", other), "other-key");
  EXPECT_EQ(testing_support::ReadFile(dir / ".vltutilAppData/.vltutilsalt_ak_other.cfg").size(), 16u);
}

TEST(CredentialCipherTest, AFileWithoutKeysOfItsOwnReadsTheSharedOnes) {
  TempDir dir;
  auto shared = *EncryptWithAES("legacy", "sk", KeyOwner{dir.path(), ""});
  EXPECT_EQ(*DecryptWithAES(shared, "sk", KeyOwner{dir.path(), "second.cfg"}), "legacy");
}

TEST(CredentialCipherTest, MissingAndUnreadableKeysAreToldApart) {
  TempDir dir;
  const KeyOwner owner{dir.path(), ""};
  auto none = DecryptWithAES("abcd", "ak", owner);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().fault, DecryptFault::NoKeyFiles);

  auto stored = *EncryptWithAES("AKID", "ak", owner);
  const std::string iv = dir / ".vltutilAppData/.vltutiltempiv_ak";
  ::unlink(iv.c_str());
  ASSERT_EQ(::mkdir(iv.c_str(), 0700), 0);  // a folder where the IV file was: cannot be read
  auto unreadable = DecryptWithAES(stored, "ak", owner);
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error().fault, DecryptFault::KeysUnreadable);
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
