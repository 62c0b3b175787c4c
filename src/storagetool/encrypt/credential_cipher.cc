/*
 * Encrypts a credential under a key derived from random material, and keeps that material in three
 * files: IV, key component and salt. EncryptWithAES writes a new set only as pending files, named
 * after a digest of the encrypted text, so the current files still decrypt the text they belong
 * to. DecryptWithAES tries the pending set of its text first, then the current files.
 * SettleKeyFiles copies the pending set over the current files and removes pending ones, so it
 * belongs after the new text has been saved; run earlier, it would leave the old text without its
 * key.
 */
#include "storagetool/encrypt/credential_cipher.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

#include <fmt/format.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include "common/build_settings.h"
#include "storagetool/assist/digests.h"
#include "storagetool/assist/paths.h"
#include "storagetool/encrypt/aes_cbc.h"
#include "util/files.h"
#include "util/hex.h"
#include "util/pbkdf2.h"

namespace orvex::storagetool::encrypt {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFolderName = ".vltutilAppData";
// Digest bytes used in a pending file's name, written as twice as many hex digits. PendingFiles
// builds names with it and IsPendingOf recognises them by it.
constexpr int kTagBytes = 8;

common::Result<std::string> RandomBytes(int count, std::string_view lengthError, std::string_view sourceError) {
  // Has to precede the cast to size_t, where -1 would become an enormous length.
  if (count <= 0) return common::Fail(common::CliErrorType{std::string(lengthError)});
  std::string out(size_t(count), '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), count) != 1) {
    return common::Fail(common::CliErrorType{std::string(sourceError)});
  }
  return out;
}

// `component` must hold at least 32 bytes, since the loop indexes it unchecked; DecryptWithAES
// tests this before calling. The SHA-256 at the end gives 32 bytes, which selects AES-256.
// Encryption and decryption both derive their key here, so a change to the constant or to either
// number makes texts already stored undecryptable.
std::string WorkKey(std::string_view component, std::string_view salt) {
  const std::string_view constant = build::VLT_KEY_CONSTANT;
  std::string password(32, '\0');
  for (size_t i = 0; i < 32; ++i) {
    // A constant shorter than 32 bytes leaves the remaining component bytes as they are, since XOR
    // with 0 changes nothing.
    password[i] = static_cast<char>(component[i] ^ (i < constant.size() ? constant[i] : 0));
  }
  std::string derived = util::Pbkdf2HmacSha256(password, salt, 10000, 512);
  unsigned char key[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(derived.data()), derived.size(), key);
  // A plain memset on buffers about to be freed may be optimised away; OPENSSL_cleanse is made not
  // to be.
  OPENSSL_cleanse(password.data(), password.size());
  OPENSSL_cleanse(derived.data(), derived.size());
  return std::string(reinterpret_cast<const char*>(key), sizeof key);
}

enum class ReadOutcome { Ok, Missing, Unreadable };

// `out` is set only on Ok and `err` only otherwise. A failed stat is not reported here: the read
// that follows fails too and supplies the error. Missing is kept for ENOENT, so a permission error
// counts as Unreadable.
ReadOutcome ReadKeyFile(const std::string& path, std::string& out, common::CliErrorType& err) {
  // A pipe at the path would hold the run up: only a regular file is read.
  if (struct stat st {}; ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    err = common::CliErrorType{fmt::format("read {}: not a regular file", path)};
    return ReadOutcome::Unreadable;
  }
  int e = 0;
  auto bytes = assist::ReadWholeFile(path, &e);
  if (!bytes) {
    err = bytes.error();
    return e == ENOENT ? ReadOutcome::Missing : ReadOutcome::Unreadable;
  }
  out = std::move(*bytes);
  return ReadOutcome::Ok;
}

struct Material {
  std::string iv, component, salt;
};

// Reads the three files; the first missing or unreadable one decides.
std::expected<Material, DecryptError> LoadEncryptComponent(const KeyFiles& files) {
  Material m;
  common::CliErrorType err;
  // The pairs hold pointers, so each read lands directly in `m`. A set counts only when complete:
  // with the IV present and the salt gone, the result is NoKeyFiles.
  for (auto [path, out] : {std::pair{&files.iv, &m.iv}, {&files.component, &m.component}, {&files.salt, &m.salt}}) {
    switch (ReadKeyFile(*path, *out, err)) {
      case ReadOutcome::Ok: break;
      case ReadOutcome::Missing: return std::unexpected(DecryptError{DecryptFault::NoKeyFiles, err});
      case ReadOutcome::Unreadable: return std::unexpected(DecryptError{DecryptFault::KeysUnreadable, err});
    }
  }
  return m;
}

// An error other than ENOENT counts as existing. A key file that cannot be examined then keeps
// DecryptWithAES from turning to the shared files and reporting on the wrong set.
bool AnyExists(const KeyFiles& files) {
  struct stat st {};
  for (const std::string* p : {&files.iv, &files.component, &files.salt}) {
    if (::stat(p->c_str(), &st) == 0 || errno != ENOENT) return true;
  }
  return false;
}

// Makes `folder` when missing; refuses a file in its place.
common::Result<> EnsureFolder(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return common::Fail(common::CliErrorType{fmt::format("The component folder [{}] is a file, not a folder", folder)});
  }
  // Only ENOENT means there is something to create; a path that runs through a plain file, for
  // instance, is reported as the stat error it gave.
  if (errno != ENOENT) return common::Fail(assist::SystemError("stat", folder, errno));
  return assist::MkdirAll(folder, 0750);
}

// The pending set of `stored`: each key file's name with the first 16 hex
// digits of SHA-256(stored) appended, in the "pending" folder beside them.
// The stored text is in the configuration file anyway; its digest tells
// nothing of the credential.
std::string PendingFolder(const KeyFiles& current) { return PendingKeyFolder(fs::path(current.iv).parent_path()); }

// The name follows from the text alone, so no index is needed: whoever holds the stored text can
// find its set. For a salt file ".vltutilsalt_ak" the result is "pending/.vltutilsalt_ak." and 16
// hex digits.
KeyFiles PendingFiles(const KeyFiles& current, std::string_view stored) {
  const std::string tag = util::HexEncode(assist::Digest::Sha256Of(stored).substr(0, kTagBytes));
  const std::string dir = PendingFolder(current);
  auto pending = [&](const std::string& path) { return dir + "/" + fs::path(path).filename().string() + "." + tag; };
  return KeyFiles{pending(current.iv), pending(current.component), pending(current.salt)};
}

// A file of some pending set of these key files, or the temporary file a
// killed write of one left.
bool IsPendingOf(std::string_view name, const KeyFiles& current) {
  constexpr std::string_view kTemp = ".tmp-";
  constexpr size_t kTempTail = kTemp.size() + 6;  // mkostemp fills six characters
  // Reduces a temporary name to its target: ".X.tmp-abc123" has 13 characters, the tail takes 11
  // and the dot 1, leaving "X". The leading dot proves nothing by itself, as the key files' own
  // names start with one; ".tmp-" at its exact place decides.
  if (name.size() > kTempTail + 1 && name[0] == '.' && name.substr(name.size() - kTempTail, kTemp.size()) == kTemp) {
    name = name.substr(1, name.size() - kTempTail - 1);
  }
  for (const std::string* path : {&current.iv, &current.component, &current.salt}) {
    const std::string base = fs::path(*path).filename().string();
    // The pending folder is shared by the key names of one key folder, so a prefix match is not
    // enough. For ".vltutilsalt_ak", 15 characters, only names of 15 + 1 + 16 = 32 go on, which
    // rules out the longer ones of ".vltutilsalt_ak_conf".
    if (name.size() != base.size() + 1 + 2 * kTagBytes || !name.starts_with(base) || name[base.size()] != '.') continue;
    const std::string_view tag = name.substr(base.size() + 1);
    if (std::all_of(tag.begin(), tag.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) {
      return true;
    }
  }
  return false;
}

}  // namespace

common::Result<std::string> KeyFolder(const KeyOwner& owner) {
  std::string base = owner.folder;
  // Without a folder of its own the owner's keys go under the home directory.
  if (base.empty()) {
    auto home = assist::Home();
    if (!home) return common::Fail(home.error());
    base = *home;
  }
  return assist::NormalizeFilePath(base + "/" + std::string(kFolderName));
}

std::string PendingKeyFolder(const std::string& keyFolder) { return keyFolder + "/pending"; }

common::Result<KeyFiles> KeyFilePaths(std::string_view keyName, const KeyOwner& owner) {
  auto folder = KeyFolder(owner);
  if (!folder) return common::Fail(folder.error());
  // Key name "ak" with owner file "conf" gives ".vltutilsalt_ak_conf", without one
  // ".vltutilsalt_ak". DecryptWithAES relies on the short form to find the older shared files.
  const std::string tail = owner.file.empty() ? std::string(keyName) : fmt::format("{}_{}", keyName, owner.file);
  return KeyFiles{*folder + "/.vltutiltempiv_" + tail, *folder + "/.vltutilkeycomponent_" + tail,
                  *folder + "/.vltutilsalt_" + tail};
}

common::Result<std::string> CreatePBKDF2SaltRandomByte(int count) {
  return RandomBytes(count, "salt length must > 0.", "create pbkdf2 salt random byte enter an error");
}

common::Result<std::string> CreateIVRandomByte(int count) {
  return RandomBytes(count, "iv length must > 0.", "create iv random byte enter an error");
}

common::Result<std::string> EncryptWithAES(std::string_view plain, std::string_view keyName, const KeyOwner& owner) {
  auto component = RandomBytes(32, "key component length must > 0.", "create key component random byte enter an error");
  if (!component) return common::Fail(component.error());
  auto salt = CreatePBKDF2SaltRandomByte(16);
  if (!salt) return common::Fail(salt.error());
  auto iv = CreateIVRandomByte(16);
  if (!iv) return common::Fail(iv.error());
  // An empty credential is stored as an empty text and writes no key files, but the random draws
  // above can still fail first.
  if (plain.empty()) return std::string();
  auto stored = AesEncrypt(plain, WorkKey(*component, *salt), *iv);
  if (!stored) return stored;

  auto files = KeyFilePaths(keyName, owner);
  if (!files) return common::Fail(files.error());
  if (auto r = EnsureFolder(fs::path(files->iv).parent_path()); !r) return common::Fail(r.error());
  if (auto r = EnsureFolder(PendingFolder(*files)); !r) return common::Fail(r.error());
  // The set is on disk before the text is returned, so no caller holds a text whose key was not
  // written. A failure part-way leaves the current files untouched, and a later SettleKeyFiles for
  // the same name and owner clears what was written.
  const KeyFiles pending = PendingFiles(*files, *stored);
  for (auto [path, bytes] : {std::pair{&pending.iv, &*iv}, {&pending.component, &*component}, {&pending.salt, &*salt}}) {
    if (auto r = util::WriteFileAtomic(*path, *bytes, 0600); !r) return common::Fail(r.error());
  }
  return stored;
}

std::expected<std::string, DecryptError> DecryptWithAES(std::string_view stored, std::string_view keyName,
                                                        const KeyOwner& owner) {
  auto files = KeyFilePaths(keyName, owner);
  if (!files) return std::unexpected(DecryptError{DecryptFault::KeysUnreadable, files.error()});
  // An empty text has no pending set; the default error only stands for "not found" and is
  // replaced by the load of the current files below.
  auto material = stored.empty() ? std::unexpected(DecryptError{}) : LoadEncryptComponent(PendingFiles(*files, stored));
  // The shared files are consulted only if this owner has none at all. With even one present, its
  // own set is used and any gap in it reported.
  if (!material && !owner.file.empty() && !AnyExists(*files)) {
    // Written before configuration files had key files of their own.
    files = KeyFilePaths(keyName, KeyOwner{owner.folder, ""});
    if (!files) return std::unexpected(DecryptError{DecryptFault::KeysUnreadable, files.error()});
  }
  if (!material) material = LoadEncryptComponent(*files);
  if (!material) return std::unexpected(material.error());
  // Tested after loading, so missing or unreadable key files are reported ahead of an empty text.
  // The minimum of 32 is what WorkKey reads.
  if (stored.empty() || material->iv.empty() || material->component.size() < 32 || material->salt.empty()) {
    return std::unexpected(DecryptError{DecryptFault::NotCipherText,
                                        common::CliErrorType{"Invalid cipherText or iv or keyComponentBuf or pbkdf2SaltBuf."}});
  }
  auto plain = AesDecrypt(stored, WorkKey(material->component, material->salt), material->iv);
  if (!plain) return std::unexpected(DecryptError{DecryptFault::NotCipherText, plain.error()});
  return *plain;
}

common::Result<> SettleKeyFiles(std::string_view keyName, const KeyOwner& owner, std::string_view stored) {
  auto files = KeyFilePaths(keyName, owner);
  if (!files) return common::Fail(files.error());
  if (!stored.empty()) {
    // In a repeated call the pending set is already gone; the current files then stay as they are
    // and only the tidying runs.
    if (auto material = LoadEncryptComponent(PendingFiles(*files, stored))) {
      // Copied, not moved: a stop between two writes leaves the current files mixed, but the
      // pending set is still complete and DecryptWithAES reads it first.
      for (auto [path, bytes] : {std::pair{&files->iv, &material->iv},
                                 {&files->component, &material->component},
                                 {&files->salt, &material->salt}}) {
        if (auto r = util::WriteFileAtomic(*path, *bytes, 0600); !r) return common::Fail(r.error());
      }
    }
  }
  // The current files now decrypt what the configuration holds: the old
  // material went with the renames, the pending sets are done with.
  std::error_code ec;
  // A pending folder that does not exist sets `ec` and ends the loop at once, which is no error:
  // there is nothing to tidy.
  for (fs::directory_iterator it(PendingFolder(*files), ec), end; !ec && it != end; it.increment(ec)) {
    // Any tag matches, so sets of abandoned texts go as well, while those of other key names stay.
    // A failed unlink is ignored, and the next call tries again.
    if (IsPendingOf(it->path().filename().string(), *files)) ::unlink(it->path().c_str());
  }
  for (const std::string* path : {&files->iv, &files->component, &files->salt}) util::RemoveStaleTemporaries(*path);
  return {};
}

// Judges the form only, without key files. "QUJD" decodes to 3 bytes and gives false; Base64 of
// any 16 bytes, 24 characters long, gives true whether or not AesEncrypt made it.
bool LooksLikeStoredText(std::string_view value) {
  auto bytes = Base64Decode(value);
  return bytes && !bytes->empty() && bytes->size() % 16 == 0;
}

}  // namespace orvex::storagetool::encrypt
