// Object metadata snapshots, the tool's verification errors and the small
// object and file checks the commands share.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <string_view>

#include "common/errors.h"
#include <nlohmann/json.hpp>

#include "storagetool/assist/object_meta.h"
#include "storagetool/framework/console.h"
#include "vltclient/client.h"

namespace orvex::storagetool::framework {

using assist::MetaContext;
using assist::metaContextOf;

// One HEAD request with the payer option and the encryption header `sse`
// (a customer key). Error: the request's.
vltclient::Result<MetaContext> getObjectMetadataByClient(const std::string& bucket, const std::string& key,
                                                         const std::string& versionId, vltclient::VltClient& client,
                                                         const std::string& payer,
                                                         const vltclient::SseHeader& sse = {});

// The errors of a failed check after a transfer, told apart by kind.
enum class VerifyKind { Length, Md5, Etag };
// "VerifyLengthError, detail:" (Md5, Etag alike) immediately followed by
// the detail.
common::CliErrorType VerifyError(VerifyKind kind, std::string_view detail);

// An existing, non-empty regular file. Errors: "stat file [%s] failed",
// "%s is a directory, localFile must be a exist file", "%s is a empty file"
// (each logged at ERROR).
common::Result<> checkFile(std::string_view path);

// The MD5 of a local file, timed in the tool log.
common::Result<std::string> md5File(std::string_view path);

// JSON with four spaces of indentation.
std::string marshalAndIndentJson(const nlohmann::json& value);

// A URL query component escaped as forms are: a blank becomes "+", all but
// letters, digits and "-_.~" is percent-encoded; and its inverse.
std::string QueryEscape(std::string_view s);
std::string QueryUnescape(std::string_view s);

// The pieces of a signed object URL rebuilt from a signed listing URL.
std::vector<std::string> constructCommonUrl(std::string_view listingUrl, std::string_view key);

// "output file already exist, are you sure overwrite \"%s\"(y or N)? ":
// yes for y or yes in any case.
bool rewriteFileConfirm(Console& console, std::string_view path);

}  // namespace orvex::storagetool::framework
