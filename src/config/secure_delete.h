// Secure deletion of configuration files: the content is overwritten in
// place (zeros as the digit "0", then "1", then random bytes) before removal.
#pragma once

#include <cstddef>
#include <string>

#include "common/errors.h"

namespace orvex::config {

// One overwrite pass writes n bytes at the file's current position.
class contentWriter {
 public:
  virtual ~contentWriter() = default;
  virtual common::Result<void> writeContent(int fd, std::size_t n) = 0;
};

// Writes `content` repeated (one character: n bytes of it).
class fixedContentWriter final : public contentWriter {
 public:
  explicit fixedContentWriter(std::string content) : content_(std::move(content)) {}
  common::Result<void> writeContent(int fd, std::size_t n) override;

 private:
  std::string content_;
};

// Writes n bytes fresh from the cryptographic random source.
class randomContentWriter final : public contentWriter {
 public:
  common::Result<void> writeContent(int fd, std::size_t n) override;
};

// One pass over the file's old length, in blocks of 1024 bytes. Failures are
// silent.
void writeContentToFile(contentWriter& writer, const std::string& path);
// Three passes, then removal (a failed removal is only traced).
void safeDeleteFile(const std::string& path);
// Securely deletes config.json, removes cipher.json and root/.
void removeConfigFiles();

}  // namespace orvex::config
