// The registry of named encryption engines. Engines register a factory at
// start-up; the registry offers no lookup, so none is ever created in a run.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/errors.h"

namespace orvex::clusteraccess::gcrypto {

// The operations of every engine. The integer argument selects nothing in
// the engines of this program.
class Engine {
 public:
  virtual ~Engine() = default;
  virtual common::Result<std::string> Decrypt(int domain, const std::string& text) = 0;
  virtual common::Result<std::string> DecryptWithKey(const std::string& keyMaterial, const std::string& text) = 0;
  virtual common::Result<std::string> Encrypt(int domain, const std::string& plain) = 0;
  virtual common::Result<std::string> EncryptWithKey(const std::string& keyMaterial, const std::string& plain) = 0;
  virtual common::Result<void> FileDecrypt(int domain, const std::string& src, const std::string& dst) = 0;
  virtual common::Result<void> FileEncrypt(int domain, const std::string& src, const std::string& dst) = 0;
};

using InitFunc = std::function<common::Result<std::unique_ptr<Engine>>()>;

// Stores the factory under `name`; a taken name fails with
// "engine already registered <name>".
common::Result<void> Register(const std::string& name, InitFunc factory);

// Whether a factory is registered under `name`.
bool IsRegistered(const std::string& name);

}  // namespace orvex::clusteraccess::gcrypto
