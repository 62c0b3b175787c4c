// The kubeconfig file as a YAML document: loaded whole, its named entries
// changed in place (every other member kept as it was), written whole.
#pragma once

#include <string>

#include <yaml-cpp/yaml.h>

#include "common/errors.h"

namespace orvex::clusteraccess::kubeconfig {

// Files above this size are refused rather than read.
inline constexpr size_t kMaxKubeconfigSize = 4u << 20;

// The document at `path`. A missing file, an empty document and null
// members load as an empty configuration. A file that cannot be read, is
// too large, is not YAML or not UTF-8 (UTF-16 and UTF-32 with their marks
// are decoded), holds more than one document or a key repeated in one
// mapping, a document that is not a mapping, and entry lists that are not
// lists of mappings fail. Never throws.
common::Result<YAML::Node> Load(const std::string& path);

// The entry named `name` in the list `key` ("clusters", "users",
// "contexts"), made (with an empty `member`) when there is none.
YAML::Node Entry(YAML::Node& config, const std::string& key, const std::string& name, const std::string& member);

// Replaces the entry named `name` in the list `key` whole by one holding
// `member` set to `value`.
void ReplaceEntry(YAML::Node& config, const std::string& key, const std::string& name, const std::string& member,
                  const YAML::Node& value);

// Writes the document to `path` with permission 0600 through a temporary
// file, creating a missing folder (0700) first; see EmitDocument for what
// is written and what is refused (then nothing is written).
common::Result<void> Write(const std::string& path, const YAML::Node& config);

// Creates `dir` and its missing parents with permission 0700.
common::Result<void> MakeDirs(const std::string& dir);

}  // namespace orvex::clusteraccess::kubeconfig
