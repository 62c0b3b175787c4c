// The one routine behind every request to the metadata service, and the
// helpers the list readers share to build addresses and wrap errors.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "common/errors.h"

namespace orvex::resource {

// GETs `address` once with the header "X-language" (the document language);
// after a 429 answer waits 5 seconds and sends once more. Gives the body of a
// 200 to 399 answer. Errors: [CLI_ERROR] when no request can be made of the
// address; SendRequest's errors as they are; GetResponseBody's plain errors.
common::Result<std::string> sendRequestAndParseForMetaData(const std::string& address);

// The pause before the repeat after a 429 answer; tests replace it (nullptr
// restores the real sleep).
using MetadataPauseFn = void (*)(std::chrono::milliseconds);
void SetMetadataPause(MetadataPauseFn fn);

// A new error whose message is the text of `key` filled with the cause's
// message and whose tag is the cause's.
common::CliErrorType WrapInMessage(std::string_view key, const common::CliErrorType& cause);

// The language word of metadata file names: "en" for the document language
// "en-us", else "cn".
std::string_view LanguageWord();

// The service folder in an origin-repository address:
// "template/" + escape(lower-case service) + "/".
std::string OriginServiceDir(std::string_view service);

}  // namespace orvex::resource
