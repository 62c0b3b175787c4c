/*
 * Turns a server-side encryption setting into request headers in either the S3 or the native
 * dialect. setSseHeader picks a writer by the kind of setting held, and the writers read through
 * getters that fill in defaults, so the setting itself is never changed.
 */
#include "vltclient/sse_header.h"

#include "util/base64.h"
#include "vltclient/digest.h"
#include "vltclient/trans.h"

namespace orvex::vltclient {

std::string SseCHeader::GetEncryption() const { return Encryption.empty() ? "AES256" : Encryption; }

std::string SseCHeader::GetKeyMD5() const {
  if (!KeyMD5.empty()) return KeyMD5;
  auto raw = util::Base64Decode(Key);
  // A key that does not decode is not reported here: the MD5 header is still written, with an
  // empty value.
  if (!raw) return "";
  return Base64Md5(*raw);
}

std::string SseKmsHeader::GetEncryption() const {
  if (!Encryption.empty()) return Encryption;
  // Follows the record's own flag, not the dialect passed to setSseHeader, which chooses only
  // header names.
  return isVlt ? "kms" : "aws:kms";
}

namespace {

void writeCustomerKey(HeaderMap& h, const SseCHeader& c, bool isVlt) {
  setHeaders(h, "server-side-encryption-customer-algorithm", {c.GetEncryption()}, isVlt);
  setHeaders(h, "server-side-encryption-customer-key", {c.GetKey()}, isVlt);
  setHeaders(h, "server-side-encryption-customer-key-MD5", {c.GetKeyMD5()}, isVlt);
}

void writeKeyManagement(HeaderMap& h, const SseKmsHeader& k, bool isVlt) {
  setHeaders(h, "server-side-encryption", {k.GetEncryption()}, isVlt);
  if (!k.Key.empty()) {
    // The two dialects differ in more than the prefix here, so the full names are spelled out.
    h[isVlt ? "x-vlt-server-side-encryption-kms-key-id" : "x-amz-server-side-encryption-aws-kms-key-id"] = {k.Key};
  }
  if (!k.ProjectID.empty()) setHeaders(h, "sse-kms-key-project-id", {k.ProjectID}, isVlt);
  if (!k.DataEncryption.empty()) setHeaders(h, "server-side-data-encryption", {k.DataEncryption}, isVlt);
  if (k.BucketKeyEnabled) setHeaders(h, "server-side-encryption-bucket-key-enabled", {"true"}, isVlt);
  // Zero is a real period and is sent; only negative values mean unset.
  if (k.RotationPeriod >= 0) {
    setHeaders(h, "server-side-encryption-bucket-key-rotation-period", {std::to_string(k.RotationPeriod)}, isVlt);
  }
}

}  // namespace

void setSseHeader(HeaderMap& headers, const SseHeader& sse, bool sseCOnly, bool sseKmsOnly, bool isVlt) {
  if (const auto* c = std::get_if<SseCHeader>(&sse)) {
    if (!sseKmsOnly) writeCustomerKey(headers, *c, isVlt);
    return;
  }
  if (const auto* k = std::get_if<SseKmsHeader>(&sse); k && !sseCOnly) writeKeyManagement(headers, *k, isVlt);
}

}  // namespace orvex::vltclient
