// Requests to the static repository and the package depository, and the one
// integrity rule of every verified download: the text of the companion
// A + ".sha256", up to its first space, must equal the lower-case hexadecimal
// SHA-256 of the bytes fetched from A.
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"

namespace orvex::resource {

// GET `address` over HTTPS whatever its scheme, with the header
// "Content-Type", sent once. Gives the body of a 200 to 399 answer. Errors:
// [CLI_ERROR] when no request can be made; transport and answer failures
// [OPENAPI_ERROR] (a tag they already carry stays).
common::Result<std::string> SendRequestToRemoteRepo(const std::string& address, std::string_view contentType);

// The companion's digest: its body up to the first space character.
common::Result<std::string> GetShaValue(const std::string& address, std::string_view contentType);

// SHA-256 of `bytes` as 64 lower-case hexadecimal characters.
common::Result<std::string> CalShaValue(std::string_view bytes);

// Which of the three verified downloads a check is for: it only selects the
// messages.
struct IntegrityMessages {
  std::string_view getShaKey;    // companion unavailable (cause's tag), digest failure ([CLI_ERROR])
  std::string_view mismatchKey;  // digests differ ([CLI_ERROR]); a key without placeholder
};

// Fetches the companion of `address` and compares digests (traces
// `traceText` first). Errors as IntegrityMessages says.
common::Result<void> CheckShaValue(std::string_view bytes, const std::string& address,
                                   const IntegrityMessages& messages, std::string_view traceText);

// One origin-metadata file from the repository, checked against its
// companion. Errors: as SendRequestToRemoteRepo (without its traces), then
// ORIGIN_META_FILE_GET_SHA_VALUE_ERROR / ORIGIN_META_FILE_CHECK_INTEGRITY_VALUE_ERROR.
common::Result<std::string> GetOriginFileAndCheckSha(const std::string& address);

}  // namespace orvex::resource
