// The kubeconfig file as a YAML document: loaded whole, its named entries
// changed in place (every other member kept as it was), written whole.
#pragma once

#include <optional>
#include <string>
#include <vector>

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

// The edits below build new nodes and change none of the nodes they are
// given: a loaded node may be an anchor whose aliases elsewhere in the
// document must keep their values.

// A key to set to `value`, or to remove when there is no value.
struct MemberEdit {
  std::string key;
  std::optional<YAML::Node> value;
};

// A copy of the mapping `map` (an empty one when it is no mapping) with the
// edits applied: a key keeps its place, new keys follow in the edits' order.
YAML::Node WithMembers(const YAML::Node& map, const std::vector<MemberEdit>& edits);

// The `member` of the first entry named `name` in the list `key`
// ("clusters", "users", "contexts"), or an empty mapping.
YAML::Node EntryMember(const YAML::Node& config, const std::string& key, const std::string& name,
                       const std::string& member);

// A copy of `config` whose first entry named `name` in the list `key` holds
// `value` as its `member`, its other members kept; without such an entry,
// one holding only the name and `member` is added last.
YAML::Node WithEntryMember(const YAML::Node& config, const std::string& key, const std::string& name,
                           const std::string& member, const YAML::Node& value);

// A copy of `config` whose entries named `name` in the list `key` are
// replaced whole, in the first one's place, by one holding only the name
// and `member` set to `value`.
YAML::Node WithEntryReplaced(const YAML::Node& config, const std::string& key, const std::string& name,
                             const std::string& member, const YAML::Node& value);

// Writes the document to `path` with permission 0600 through a temporary
// file, creating a missing folder (0700) first; see EmitDocument for what
// is written and what is refused (then nothing is written).
common::Result<void> Write(const std::string& path, const YAML::Node& config);

// Creates `dir` and its missing parents with permission 0700.
common::Result<void> MakeDirs(const std::string& dir);

}  // namespace orvex::clusteraccess::kubeconfig
