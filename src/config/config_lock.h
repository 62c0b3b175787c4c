// The one exclusive lock between processes that guards config.json and its
// key store (cipher.json and root/): an fcntl write lock on the whole of
// "config.lock" beside them. Every change of those files is a read, modify
// and write under it, so two runs never undo each other's change.
#pragma once

#include <string>

#include "common/errors.h"

namespace orvex::config {

// Path of the lock file in the configuration folder.
std::string ConfigLockPath();

// Holds the lock while alive. Nested holders in one process share the one
// lock (fcntl locks belong to the process, and closing any descriptor of the
// file would drop it), so a locked step may call another that locks.
class ConfigLock {
 public:
  ConfigLock() = default;
  ConfigLock(ConfigLock&& o) noexcept : held_(o.held_) { o.held_ = false; }
  ConfigLock& operator=(ConfigLock&&) = delete;
  ConfigLock(const ConfigLock&) = delete;
  ConfigLock& operator=(const ConfigLock&) = delete;
  ~ConfigLock();

  // Waits for the lock without limit. Errors: the lock file cannot be opened
  // or locked (plain error carrying the cause).
  static common::Result<ConfigLock> Acquire();

 private:
  bool held_ = false;
};

}  // namespace orvex::config
