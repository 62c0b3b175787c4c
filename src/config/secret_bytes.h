// Plain secret bytes (a decrypted credential, a work key) that are wiped when
// they go out of scope, so plain credentials do not linger in freed memory.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace orvex::config {

// Overwrites the bytes of `s` with zeros (not optimised away), then empties it.
void ClearByteMemory(std::string& s);

class SecretBytes {
 public:
  SecretBytes() = default;
  explicit SecretBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  SecretBytes(const SecretBytes& o) : bytes_(o.bytes_) {}
  SecretBytes(SecretBytes&& o) noexcept : bytes_(std::move(o.bytes_)) { o.Clear(); }
  SecretBytes& operator=(const SecretBytes& o) {
    if (this != &o) { Clear(); bytes_ = o.bytes_; }
    return *this;
  }
  SecretBytes& operator=(SecretBytes&& o) noexcept {
    if (this != &o) { Clear(); bytes_ = std::move(o.bytes_); o.Clear(); }
    return *this;
  }
  ~SecretBytes() { Clear(); }

  std::string_view view() const { return bytes_; }
  const std::string& str() const { return bytes_; }
  bool empty() const { return bytes_.empty(); }
  size_t size() const { return bytes_.size(); }
  // Wipes the bytes now.
  void Clear() { ClearByteMemory(bytes_); }

  bool operator==(const SecretBytes& o) const { return bytes_ == o.bytes_; }

 private:
  std::string bytes_;
};

}  // namespace orvex::config
