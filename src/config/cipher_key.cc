/*
 * Keeps the four components from which DeriveRootKey makes the root key: one built into the
 * program and three random ones, each in a file of its own below the root folder. cipher.json
 * holds no component, only the creation time and the paths of those files joined by ";".
 * LoadCipherKey creates this store when cipher.json is missing and otherwise reads it back;
 * stageCipherKey builds a second store under temporary names. UpdateCipher replaces a store that
 * has grown too old, under the configuration lock, and saves the configuration again. New
 * component files are written before the cipher.json that names them.
 */
#include "config/cipher_key.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>

#include "common/build_settings.h"
#include "common/console.h"
#include "common/messages.h"
#include "config/config_files.h"
#include "config/config_lock.h"
#include "config/config_json.h"
#include "config/configuration.h"
#include "config/secure_delete.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/random.h"

namespace orvex::config {
namespace {

constexpr std::int64_t kRenewAfterSeconds = 31536000;  // 365 days
constexpr std::size_t kComponentLen = 72;

std::int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string ConfigDirFile(std::string_view name) { return util::JoinPath({util::ConfigDirPath, name}); }

common::CliErrorType SaveError(std::string_view cause, common::ErrTag tag) {
  return common::CliErrorType{common::GetMessageWithOneParam("CONFIG_SAVE_FILE_ERROR", cause), tag};
}

std::string Destroyed() { return common::GetMessageWithOneParam("CONFIG_DESTROYED_ERROR", util::CliName); }

common::Result<void> createRootFile(const std::string& root, const std::string& sub, const std::string& file,
                                    const std::string& content) {
  const std::string dir = util::JoinPath({root, sub});
  if (auto r = MakePrivateDir(dir); !r) {
    return common::Fail(SaveError(
        common::GetMessageWithTwoParam("MAKE_DIR_ERROR", dir, r.error().errMessage), common::ErrTag::Use));
  }
  if (auto r = WriteWholeFile(util::JoinPath({dir, file}), content, 0400); !r) {
    return common::Fail(SaveError(common::GetMessageWithTwoParam("WRITE_FOLDER_IN_ROOT_PATH_ERROR",
                                                                 util::ConfigDirPath, r.error().errMessage),
                                  common::ErrTag::Use));
  }
  return {};
}

// The components between creation and saving. Entry k of the list, counted from 1, names the file
// of roots[k]; readRootKeys relies on that order.
struct RootCipher {
  std::string list;  // ends in ";"
  std::array<std::string, 4> roots;
};

// Three new component files in the folder `root`, which exists.
common::Result<RootCipher> createRootCipherIn(const std::string& root) {
  RootCipher rc;
  rc.roots[0] = std::string(build::builtinRootComponent);
  // The first failure ends the loop and leaves the files made so far. For a staged store the
  // destructor removes them; for the real one createRootCipher does so at the next attempt.
  for (int i = 1; i <= 3; ++i) {
    auto sub = util::GenerateRandomData(8);
    auto file = util::GenerateRandomData(8);
    auto content = util::GenerateRandomData(kComponentLen);
    if (!sub || !file || !content) {
      return common::Fail(
          SaveError(common::GetMessage("CONFIG_CREATE_COMPONENT_FILE_RETRY_ERROR"), common::ErrTag::Cli));
    }
    rc.list += *sub + "/" + *file + ";";
    rc.roots[static_cast<size_t>(i)] = *content;
    if (auto r = createRootFile(root, *sub, *file, *content); !r) return common::Fail(r.error());
  }
  return rc;
}

common::Result<RootCipher> createRootCipher() {
  std::error_code ec;
  if (PathExists(util::RootDirPath)) {
    // LoadCipherKey comes here only when cipher.json is missing, so it no longer names the files
    // in an existing folder. Removing the folder keeps leftovers of an interrupted creation out of
    // the new store.
    std::filesystem::remove_all(util::RootDirPath, ec);
    if (ec) {
      return common::Fail(SaveError(common::GetMessageWithTwoParam("CONFIG_DELETE_OLD_COMPONENT_FILE_ERROR",
                                                                   util::RootDirPath,
                                                                   util::HandleRemoveAfterOsStatErr(ec)),
                                    common::ErrTag::Use));
    }
  }
  if (auto r = MakePrivateDir(util::RootDirPath); !r) {
    return common::Fail(SaveError(
        common::GetMessageWithTwoParam("MAKE_DIR_ERROR", util::RootDirPath, r.error().errMessage),
        common::ErrTag::Use));
  }
  return createRootCipherIn(util::RootDirPath);
}

CipherKey cipherKeyOf(RootCipher rc) {
  CipherKey key;
  key.CreateTime = NowSeconds();
  // Cuts the final ";": "a/b;c/d;e/f;" becomes "a/b;c/d;e/f". Left in place it would read back as
  // a fourth, empty piece, and readRootKeys refuses more than three.
  key.CryptComponent = rc.list.substr(0, rc.list.size() - 1);
  key.roots = std::move(rc.roots);
  return key;
}

common::Result<CipherKey> createCipherKey() {
  auto rc = createRootCipher();
  if (!rc) return common::Fail(rc.error());
  return cipherKeyOf(std::move(*rc));
}

std::string cipherFileText(const CipherKey& key) {
  ojson j = ojson::object();
  j["createTime"] = key.CreateTime;
  j["cryptComponent"] = key.CryptComponent;
  return RenderIndented(j);
}

common::Result<void> saveCipherKey(const CipherKey& key) {
  if (auto r = WriteWholeFile(util::CipherFilePath, cipherFileText(key), 0400); !r) {
    return common::Fail(SaveError(
        common::GetMessageWithTwoParam("WRITE_FILE_ERROR", util::CipherFilePath, r.error().errMessage),
        common::ErrTag::Use));
  }
  return {};
}

bool Denied(const std::error_code& ec) { return ec.value() == EACCES || ec.value() == EPERM; }

// Sorts a read failure into three messages: not a regular file, no permission, and destroyed for
// the rest.
std::string handleCipherFileErr(const FileReadError& e) {
  if (e.kind == ReadFailure::NotRegular) {
    return common::GetMessageWithTwoParam("READ_FILE_ERROR", util::CipherFilePath,
                                          common::GetMessage("NOT_REGULAR_FILE_ERROR"));
  }
  if ((e.kind == ReadFailure::StatDenied || e.kind == ReadFailure::ReadFailed) && Denied(e.ec)) {
    return common::GetMessageWithTwoParam("READ_FILE_ERROR", util::CipherFilePath,
                                          common::GetMessage("FILE_PERMISSION_ERROR"));
  }
  return Destroyed();
}

std::string handleReadRootFilesErr(const FileReadError& e, const std::string& path) {
  if (e.kind == ReadFailure::NotRegular) {
    return common::GetMessageWithTwoParam("READ_FILE_ERROR", path, common::GetMessage("NOT_REGULAR_FILE_ERROR"));
  }
  if ((e.kind == ReadFailure::StatDenied || e.kind == ReadFailure::ReadFailed) && Denied(e.ec)) {
    return common::GetMessageWithTwoParam("READ_FOLDER_IN_ROOT_PATH_ERROR", util::RootDirPath,
                                          common::GetMessage("FILE_PERMISSION_ERROR"));
  }
  return Destroyed();
}

// Cuts the list at ";" and reads piece i into roots[i + 1]; place 0 is the built-in component. An
// empty list still yields one empty piece and so ends as an error.
common::Result<std::array<std::string, 4>> readRootKeys(const std::string& cryptComponent) {
  std::array<std::string, 4> roots;
  roots[0] = std::string(build::builtinRootComponent);
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t semi = cryptComponent.find(';', start);
    pieces.push_back(cryptComponent.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  // The store only ever writes three components; more is a hand-made list.
  if (pieces.size() > 3) {
    return common::Fail(
        common::UseTagError(common::GetMessageWithOneParam("CONFIG_TAMPER_ERROR", util::CliName)));
  }
  for (size_t i = 0; i < pieces.size(); ++i) {
    // An empty piece names the root folder itself, which reads as missing.
    if (pieces[i].empty()) return common::Fail(common::UseTagError(Destroyed()));
    const std::string piece = util::JoinPath({util::RootDirPath, pieces[i]});
    auto content = ReadWholeFile(piece, 4096);
    if (!content) {
      if (content.error().kind == ReadFailure::Oversize) {
        return common::Fail(
            common::UseTagError(common::GetMessageWithOneParam("CONFIG_TAMPER_ERROR", util::CliName)));
      }
      return common::Fail(common::UseTagError(handleReadRootFilesErr(content.error(), piece)));
    }
    // A shortened or extended component would lead to another root key; it is reported here,
    // before a key is derived from it.
    if (content->size() != kComponentLen) {
      return common::Fail(
          common::UseTagError(common::GetMessageWithOneParam("CONFIG_TAMPER_ERROR", util::CliName)));
    }
    roots[i + 1] = std::move(*content);
  }
  return roots;
}

std::string RootBak() { return ConfigDirFile("root_bak"); }
std::string CipherBak() { return ConfigDirFile("cipher_bak.json"); }
std::string ConfigBak() { return ConfigDirFile("config_bak.json"); }

// Replaces an existing file, but fails when the target is a folder that is not empty.
bool Rename(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  return !ec;
}

// Moves the old store aside and creates a new one; on failure the old store
// is put back.
common::Result<CipherKey> resetRootKey(bool& restoreFailed) {
  // Tells the caller more than the error does: a failed reset with the old store back in place
  // needs no backups, one that could not be undone does.
  restoreFailed = false;
  if (!Rename(util::RootDirPath, RootBak())) {
    common::CLIDebug("Failed to rename file path. Current name: root");
    return common::Fail(common::CliErrorType{"rename of root failed"});
  }
  if (!Rename(util::CipherFilePath, CipherBak())) {
    common::CLIDebug("Failed to rename file. Current name: cipher.json");
    util::RemovePath({util::RootDirPath});
    restoreFailed = !Rename(RootBak(), util::RootDirPath);
    return common::Fail(common::CliErrorType{"rename of cipher.json failed"});
  }
  // Both old names are free now, so LoadCipherKey finds no cipher.json and creates a new store.
  auto key = LoadCipherKey();
  if (!key) {
    // The half-made store goes first: a filled root folder would block the rename back.
    util::RemovePath({util::RootDirPath, util::CipherFilePath});
    restoreFailed = !Rename(RootBak(), util::RootDirPath);
    // Rename stands before the || so that putting cipher.json back is tried even when the root
    // folder could not be restored.
    restoreFailed = !Rename(CipherBak(), util::CipherFilePath) || restoreFailed;
    return common::Fail(key.error());
  }
  return key;
}

// Puts the backups of a failed renewal back; false when one could not be.
bool rollback() {
  removeConfigFiles();
  bool ok = Rename(ConfigBak(), util::ConfigFilePath);
  ok = Rename(RootBak(), util::RootDirPath) && ok;
  ok = Rename(CipherBak(), util::CipherFilePath) && ok;
  return ok;
}

// cipher.json at `path` alone: its creation time and component list, no roots.
common::Result<CipherKey> readCipherFile(const std::string& path) {
  auto bytes = ReadWholeFile(path);
  if (!bytes) return common::Fail(common::UseTagError(handleCipherFileErr(bytes.error())));
  auto parsed = ParseJson(*bytes);
  auto formatDestroyed = [] {
    return common::UseTagError(common::GetMessageWithOneParam("CONFIG_FORMAT_DESTROYED_ERROR", util::CliName));
  };
  // null counts as an object without members: the list stays empty, which readRootKeys reports as
  // destroyed.
  if (!parsed || !(parsed->is_object() || parsed->is_null())) return common::Fail(formatDestroyed());
  CipherKey read;
  if (parsed->is_object()) {
    long long createTime = 0;
    auto r = ForEachKnownMember(*parsed, {"createTime", "cryptComponent"}, [&](int i, const ojson& v) {
      return i == 0 ? ReadInt(v, "createTime", createTime) : ReadString(v, "cryptComponent", read.CryptComponent);
    });
    if (!r) return common::Fail(formatDestroyed());
    read.CreateTime = createTime;
  }
  return read;
}

}  // namespace

common::Result<void> getCipherKeyRoots(const std::string& path, CipherKey& key) {
  auto read = readCipherFile(path);
  if (!read) return common::Fail(read.error());
  auto roots = readRootKeys(read->CryptComponent);
  if (!roots) {
    common::CLIDebug("Failed to read configuration path.");
    return common::Fail(common::UseTagError(roots.error()));
  }
  read->roots = std::move(*roots);
  // Assigned only after both reads succeeded, so on an error the caller's key is unchanged.
  key = std::move(*read);
  return {};
}

// Files still under the two temporary names go with the object, so a caller that wants to keep the
// store must move them first.
StagedCipherKey::~StagedCipherKey() { util::RemovePath({Root, CipherFile}); }

common::Result<std::unique_ptr<StagedCipherKey>> stageCipherKey() {
  auto root = util::ResolveForWriting(util::RootDirPath);
  if (!root) return common::Fail(SaveError(root.error().errMessage, common::ErrTag::Use));
  auto staged = std::make_unique<StagedCipherKey>();
  // mkdtemp replaces the six X in this buffer, after which name is the path of the new folder,
  // next to the resolved root.
  std::string name = *root + ".tmp-XXXXXX";
  if (::mkdtemp(name.data()) == nullptr) {
    return common::Fail(SaveError(common::GetMessageWithTwoParam("MAKE_DIR_ERROR", util::RootDirPath,
                                                                 util::HandleMakeDirError(util::LastErrno())),
                                  common::ErrTag::Use));
  }
  // Recorded before anything is written into the folder, so every later error return lets the
  // destructor remove it.
  staged->Root = name;
  auto rc = createRootCipherIn(staged->Root);
  if (!rc) return common::Fail(rc.error());
  staged->Key = cipherKeyOf(std::move(*rc));
  IgnoreFileSizeSignal guard;
  auto file = util::WriteTemporaryBeside(util::CipherFilePath, cipherFileText(staged->Key), 0400);
  if (!file) {
    return common::Fail(SaveError(
        common::GetMessageWithTwoParam("WRITE_FILE_ERROR", util::CipherFilePath, file.error().errMessage),
        common::ErrTag::Use));
  }
  staged->CipherFile = *file;
  return staged;
}

common::Result<CipherKey> LoadCipherKey() {
  if (!PathExists(util::CipherFilePath)) {
    auto key = createCipherKey();
    if (!key) {
      common::CLIDebug("Failed to create configuration file.");
      return common::Fail(key.error());
    }
    // cipher.json comes last. A run that stops before this leaves no cipher.json, and the next one
    // starts over with new components.
    if (auto r = saveCipherKey(*key); !r) {
      common::CLIDebug("Failed to save configuration file.");
      return common::Fail(r.error());
    }
    return key;
  }
  CipherKey key;
  if (auto r = getCipherKeyRoots(util::CipherFilePath, key); !r) {
    return common::Fail(
        common::UseTagError(common::GetMessageWithOneParam("CONFIG_READ_FILE_ERROR", r.error().errMessage)));
  }
  return key;
}

// Renewal is tried, not promised: errors reach the debug output at most. The order matters: check
// the age, lock, check again, copy config.json, replace the store, save the configuration, then
// drop the backups.
void UpdateCipher(Conf& conf) {
  if (!PathExists(util::CipherFilePath)) return;
  // The age alone decides whether to go on; the roots are read under the lock.
  if (auto read = readCipherFile(util::CipherFilePath); !read || NowSeconds() - read->CreateTime < kRenewAfterSeconds)
    return;
  CipherKey key;
  // The renewal replaces the store and config.json together: under the lock,
  // from the files as they are now (another run may have just renewed them).
  auto lock = ConfigLock::Acquire();
  if (!lock) {
    common::CLIDebug(lock.error().errMessage);
    return;
  }
  if (!getCipherKeyRoots(util::CipherFilePath, key)) return;
  // Of two runs that both saw an old store, the one that gets the lock second finds a fresh
  // creation time here and stops.
  if (NowSeconds() - key.CreateTime < kRenewAfterSeconds) return;
  // Done while cipher.json and config.json still belong together; it changes the caller's
  // configuration in place.
  if (!conf.GetErr && conf.Configuration) *conf.Configuration = mergeWithCurrent(*conf.Configuration);
  common::CLIDebug("Starting to update configuration file\u2026");
  IgnoreFileSizeSignal guard;

  bool restoreFailed = false;
  if (!PathExists(util::ConfigFilePath)) {
    // There is no config.json that depends on the old store, so only the store is replaced. After
    // a failure the backups are not removed, since resetRootKey has already tried to put them
    // back.
    if (resetRootKey(restoreFailed)) util::RemovePath({RootBak(), CipherBak()});
    return;
  }
  // A copy, not a rename: config.json stays in place, and a failure here leaves the store as it
  // was.
  if (auto r = util::CopyFile(util::ConfigFilePath, ConfigBak()); !r) {
    common::CLIDebug("Failed to copy configuration file. Cause: " + r.error().errMessage);
    return;
  }
  // The copy of config.json is removed at the end, unless it is the only
  // copy left of a configuration that could not be put back.
  bool keepBackups = false;
  auto finish = [&] {
    if (keepBackups) return;
    util::RemovePath({RootBak(), CipherBak()});
    safeDeleteFile(ConfigBak());
  };
  // Without a loaded configuration there is nothing to save under a new store, and config.json
  // would be left tied to the old one.
  if (conf.GetErr || !conf.Configuration) {
    finish();
    return;
  }
  if (!resetRootKey(restoreFailed)) {
    keepBackups = restoreFailed;
    finish();
    return;
  }
  if (auto r = saveConfiguration(*conf.Configuration); !r) {
    common::CLIDebug(r.error().errMessage);
    // The old config.json belongs to the old store, so all three backups go back together; if one
    // cannot be put back, the remaining backups are kept.
    keepBackups = !rollback();
  }
  finish();
}

std::string DeriveRootKey(util::Dea dea, std::string_view nonce, const std::array<std::string, 4>& roots) {
  // PBKDF2 with 10,000 rounds costs milliseconds; a run that loads and saves
  // under the same store and nonce derives the key once.
  static std::mutex mu;
  static std::map<std::string, std::string> cache;
  // The derivation depends on the algorithm only through its key length.
  std::string id = std::to_string(util::GetDeaEncryptor(dea).GetKeyLen());
  // Ends the digits of the key length, so that length 16 with nonce "2a" and length 162 with nonce
  // "a" give different ids.
  id += '\n';
  id += nonce;
  for (const auto& r : roots) {
    id += '\n';
    id += r;
  }
  // Held during the derivation too: a second thread asking for the same key waits and then finds
  // it in the cache.
  std::lock_guard lock(mu);
  if (auto it = cache.find(id); it != cache.end()) return it->second;
  std::string key = util::CreateCryptKey(dea, nonce, roots[0], roots[1], roots[2], roots[3]);
  // Emptied when nine keys are held, before the tenth goes in, so the map stays small in a long
  // run.
  if (cache.size() > 8) cache.clear();
  cache.emplace(std::move(id), key);
  return key;
}

}  // namespace orvex::config
