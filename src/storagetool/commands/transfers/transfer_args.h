// The two URLs of a transfer command line and the object attribute
// options (-acl, -sc, -meta) of uploads and copies.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::transfers {

enum class TransferMode { Upload = 0, Download = 1, Copy = 2 };

struct TransferUrls {
  std::string source, destination;
  TransferMode mode = TransferMode::Upload;
};

// Classifies the first two words ("vlt://..." is a cloud URL). Errors:
// "cloud_url [%s] is not well-formed" for a bare "vlt://", "Missing a valid
// cloud_url" when neither is one. REQUIRES: at least two words.
common::Result<TransferUrls> classifyUrls(const std::vector<std::string>& words);

// The options typed after the two URLs are parsed when classifyUrls takes
// them (a rule of a transfer command's words).
bool TransferUrlsSound(const framework::CommandSpec& spec, const std::vector<std::string>& words);

// The part of a key or path after its last "/" (all of it without one).
std::string lastSegment(const std::string& key);

// "-meta" as "key:value#key2:value2": a piece without ":" has an empty
// value, later pieces win. Nothing for a piece with more than one ":" or an
// empty key (an empty piece too).
std::optional<std::map<std::string, std::string>> parseMetadata(std::string_view meta);

struct ObjectParams {
  std::string acl, storageClass;
  std::optional<std::map<std::string, std::string>> metadata;  // absent when -meta is empty
};
// The checked values of -acl, -sc and -meta, each only when given; the
// first refusal returned with its line (InvalidArgsError): "Error: Invalid
// acl [%s], ...", "Error: Invalid sc [%s], ...", "Error: Invalid metadata [%s]".
common::Result<ObjectParams> ObjectParamsOf(std::string_view acl, std::string_view sc, std::string_view meta);

}  // namespace orvex::storagetool::commands::transfers
