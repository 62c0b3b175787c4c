/*
 * Fetches files over HTTPS and checks them against a published SHA-256 digest. Every request goes
 * through one helper, which sets the scheme and tags the errors. A verified fetch takes the body
 * first, then the companion digest, hashes the bytes already received and hands them on only when
 * both digests agree.
 */
#include "resource/repo_request.h"

#include <openssl/evp.h>

#include "common/console.h"
#include "common/messages.h"
#include "model/response_helpers.h"
#include "model/send_request.h"
#include "resource/metadata_request.h"
#include "util/hex.h"

namespace orvex::resource {

namespace {

// The tag depends on the stage: failing to build the request gives a CLI error, failing to send it
// or read the answer an OpenAPI error. `trace` is only passed on to the reading of the body.
common::Result<std::string> repoGet(const std::string& address, std::string_view contentType, bool trace) {
  auto req = model::NewHttpRequest("GET", address);
  if (!req) return common::Fail(common::CliTagError(req.error()));
  // Must come after the address is parsed and before sending: it replaces the scheme the address
  // carried, so an http address also goes out as https.
  req->url.scheme = "https";
  req->headers.Set("Content-Type", std::string(contentType));
  auto resp = model::SendRequest(*req, 0, false);
  if (!resp) return common::Fail(common::OpenApiTagError(resp.error()));
  auto body = model::GetResponseBody(&*resp, trace);
  if (!body) return common::Fail(common::OpenApiTagError(body.error()));
  return body;
}

}  // namespace

common::Result<std::string> SendRequestToRemoteRepo(const std::string& address, std::string_view contentType) {
  return repoGet(address, contentType, true);
}

common::Result<std::string> GetShaValue(const std::string& address, std::string_view contentType) {
  auto body = SendRequestToRemoteRepo(address, contentType);
  if (!body) return body;
  // A body "ab12  file.json" gives "ab12". Without a space, find returns npos and the whole body
  // is kept; nothing else is trimmed.
  return body->substr(0, body->find(' '));
}

common::Result<std::string> CalShaValue(std::string_view bytes) {
  // Sized for the largest digest the library supports; `len` receives the real length, 32 bytes
  // here, which become 64 characters.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_sha256(), nullptr) != 1) {
    return common::Fail(common::CliErrorType{"SHA-256 computation failed"});
  }
  return util::HexEncode(std::string_view(reinterpret_cast<const char*>(digest), len));
}

// `bytes` must be exactly what was fetched from `address`, since that file is not downloaded again
// here. The companion comes first, so when it is unavailable nothing is hashed.
common::Result<void> CheckShaValue(std::string_view bytes, const std::string& address,
                                   const IntegrityMessages& messages, std::string_view traceText) {
  common::CLIDebug(traceText);
  auto expected = GetShaValue(address + ".sha256", "application/json");
  if (!expected) return common::Fail(WrapInMessage(messages.getShaKey, expected.error()));
  auto actual = CalShaValue(bytes);
  if (!actual) {
    return common::Fail(common::CliErrorType{common::GetMessageWithOneParam(messages.getShaKey, actual.error().errMessage),
                                             common::ErrTag::Cli});
  }
  // A plain text comparison, so a companion written in upper-case hexadecimal counts as a
  // mismatch.
  if (*expected != *actual) {
    return common::Fail(common::CliErrorType{common::GetMessage(messages.mismatchKey), common::ErrTag::Cli});
  }
  return {};
}

common::Result<std::string> GetOriginFileAndCheckSha(const std::string& address) {
  // Fetched with tracing off, whereas the companion request made during the check has it on.
  auto body = repoGet(address, "application/json", false);
  if (!body) return body;
  auto check = CheckShaValue(*body, address,
                             {"ORIGIN_META_FILE_GET_SHA_VALUE_ERROR", "ORIGIN_META_FILE_CHECK_INTEGRITY_VALUE_ERROR"},
                             "Checking origin metadata file integrity…");
  if (!check) return common::Fail(check.error());
  return body;
}

}  // namespace orvex::resource
