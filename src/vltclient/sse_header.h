// Server-side encryption settings carried by inputs and parsed from replies,
// and the writer of their request headers.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "vltclient/model_base.h"

namespace orvex::vltclient {

class ISseHeader {
 public:
  virtual ~ISseHeader() = default;
  virtual std::string GetEncryption() const = 0;
  virtual std::string GetKey() const = 0;
};

// Encryption with a key the caller supplies.
struct SseCHeader : ISseHeader {
  std::string Encryption;  // empty means "AES256"
  std::string Key;         // standard Base64 of the raw key
  std::string KeyMD5;      // Base64 MD5 of the raw key; computed from Key when empty

  std::string GetEncryption() const override;
  std::string GetKey() const override { return Key; }
  // KeyMD5, else the Base64 MD5 of the decoded Key ("" when Key is no Base64).
  std::string GetKeyMD5() const;
};

// Encryption with a key held by the key-management service.
struct SseKmsHeader : ISseHeader {
  std::string Encryption;  // empty means "kms" (native record) or "aws:kms"
  std::string DataEncryption;
  bool BucketKeyEnabled = false;
  int64_t RotationPeriod = -1;  // negative: unset
  std::string Key;
  std::string ProjectID;
  bool isVlt = false;

  std::string GetEncryption() const override;
  std::string GetKey() const override { return Key; }
  std::string GetDataEncryption() const { return DataEncryption; }
  bool GetBucketKeyEnabled() const { return BucketKeyEnabled; }
  std::string GetProjectId() const { return ProjectID; }
  int64_t GetRotationPeriod() const { return RotationPeriod; }
};

// An encryption setting held by value, or none.
using SseHeader = std::variant<std::monostate, SseCHeader, SseKmsHeader>;

// Writes the headers of `sse` under the dialect's prefix. `sseCOnly` writes
// only customer-key settings, `sseKmsOnly` only key-management settings.
void setSseHeader(HeaderMap& headers, const SseHeader& sse, bool sseCOnly, bool sseKmsOnly, bool isVlt);

}  // namespace orvex::vltclient
