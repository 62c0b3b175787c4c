// The lock between processes over the storage tool's configuration file and
// its credential key files: an fcntl lock on the whole of "<file>.lock"
// beside the configuration file. Writers hold it exclusively for the whole
// read, encrypt and write of a change; readers hold it shared while they read
// and decrypt, so they never meet a change half made.
#pragma once

#include <optional>
#include <string>

#include "common/errors.h"

namespace orvex::storagetool::framework {

// Path of the lock file of the configuration file in use.
std::string ConfigFileLockPath();

// Holds the lock while alive. A nested holder in one process shares the
// lock already held (fcntl locks belong to the process, and closing any
// descriptor of the file would drop it). REQUIRES: no exclusive request while
// only a shared lock is held.
class ConfigFileLock {
 public:
  ConfigFileLock(ConfigFileLock&& o) noexcept : held_(o.held_) { o.held_ = false; }
  ConfigFileLock& operator=(ConfigFileLock&&) = delete;
  ConfigFileLock(const ConfigFileLock&) = delete;
  ConfigFileLock& operator=(const ConfigFileLock&) = delete;
  ~ConfigFileLock();

  // Waits for the write lock without limit. Error: the lock file cannot be
  // created or locked (the system's error).
  static common::Result<ConfigFileLock> Exclusive();

  // Waits for a read lock; nullopt when the lock file cannot be opened (a
  // folder the user may read but not write): reading goes on without it.
  static std::optional<ConfigFileLock> Shared();

 private:
  ConfigFileLock() = default;
  bool held_ = false;
};

}  // namespace orvex::storagetool::framework
