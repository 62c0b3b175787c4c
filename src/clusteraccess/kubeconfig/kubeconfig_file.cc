/*
 * Loads a kubeconfig into a yaml-cpp document, derives changed copies of it and writes one back.
 * Load reads the file and hands the text to Parse, whose checks let the edits count on a mapping
 * whose entry lists are absent or hold mappings. WithEntryMember and WithEntryReplaced go through
 * WithList, which rebuilds one list and has WithMembers rebuild the top-level mapping around it.
 * The copies are shallow: whatever was not rebuilt is the same node as in the source document, so
 * assigning into a result can change the source too.
 */
#include "clusteraccess/kubeconfig/kubeconfig_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "clusteraccess/kubeconfig/document_check.h"
#include "clusteraccess/kubeconfig/yaml_writer.h"
#include "util/files.h"

namespace orvex::clusteraccess::kubeconfig {
namespace {

constexpr const char* kLists[] = {"clusters", "users", "contexts"};

std::unexpected<common::CliErrorType> Failure(std::string message) {
  return common::Fail(common::CliErrorType{std::move(message)});
}

std::string KindOf(const YAML::Node& n) {
  switch (n.Type()) {
    case YAML::NodeType::Sequence: return "a list";
    case YAML::NodeType::Scalar: return "a scalar";
    case YAML::NodeType::Map: return "a mapping";
    default: return "empty";
  }
}

// Also normalises `config`: an absent or null list is removed, so `clusters: null` and no
// `clusters` at all look alike afterwards. A null name or a null current-context passes.
common::Result<void> CheckLists(YAML::Node& config, const std::string& path) {
  for (const char* key : kLists) {
    YAML::Node list = config[key];
    if (!list || list.IsNull()) {
      config.remove(key);
      continue;
    }
    if (!list.IsSequence()) {
      return Failure("error loading config file \"" + path + "\": \"" + key + "\" is " + KindOf(list) + ", not a list");
    }
    for (const YAML::Node& e : list) {
      if (!e.IsMap()) {
        return Failure("error loading config file \"" + path + "\": an entry of \"" + key + "\" is " + KindOf(e) +
                       ", not a mapping");
      }
      if (e["name"] && !e["name"].IsScalar() && !e["name"].IsNull()) {
        return Failure("error loading config file \"" + path + "\": an entry of \"" + key + "\" has a name that is " +
                       KindOf(e["name"]));
      }
    }
  }
  if (YAML::Node cur = config["current-context"]; cur && !cur.IsScalar() && !cur.IsNull()) {
    return Failure("error loading config file \"" + path + "\": \"current-context\" is " + KindOf(cur));
  }
  return {};
}

// Every document but the first would be lost on writing, and a repeated
// key leaves open which of its values a reader takes: both are refused.
common::Result<YAML::Node> Parse(const std::string& text, const std::string& path) {
  // Must precede RestoreEscapedCharacters, which takes each bare 0x85 or 0xa0 byte for the result
  // of an escape; that holds only once the raw text is known to be UTF-8.
  if (std::string fault = FindEncodingFault(text); !fault.empty()) {
    return Failure("error loading config file \"" + path + "\": " + fault);
  }
  std::vector<YAML::Node> docs = YAML::LoadAll(text);
  // Empty further documents are let through, as losing them loses nothing: "---\n...\n---\n"
  // loads, while "kind: Config\n---\nkind: Other\n" fails.
  for (size_t i = 1; i < docs.size(); ++i) {
    if (!docs[i].IsNull()) {
      return Failure("error loading config file \"" + path + "\": the file holds more than one document");
    }
  }
  if (docs.empty() || docs[0].IsNull()) return YAML::Node(YAML::NodeType::Map);
  YAML::Node doc = docs[0];
  // Comes before FindDocumentFault, which would otherwise refuse a valid "\N" escape as invalid
  // UTF-8 and compare keys in their unrepaired form.
  RestoreEscapedCharacters(doc);
  if (!doc.IsMap()) {
    return Failure("error loading config file \"" + path + "\": the document is " + KindOf(doc) + ", not a mapping");
  }
  // Runs before CheckLists, which removes null lists by key: with `users:` given twice, the
  // repetition has to be reported while both pairs are still there.
  if (std::string fault = FindDocumentFault(doc); !fault.empty()) {
    return Failure("error loading config file \"" + path + "\": " + fault);
  }
  if (std::string fault = FindUnclosedQuote(doc, text); !fault.empty()) {
    return Failure("error loading config file \"" + path + "\": " + fault);
  }
  if (auto r = CheckLists(doc, path); !r) return common::Fail(r.error());
  return doc;
}

// kubectl refuses a kubeconfig it may not write, where a rename over it
// would not ask. The owner's write bit decides for root too, whom the
// system lets write every file.
common::Result<void> CheckWritable(const std::string& path) {
  // The checks look at the resolved target, but the messages name the path the caller gave.
  auto target = util::ResolveForWriting(path);
  if (!target) return Failure("write " + path + ": " + target.error().Error());
  struct stat st {};
  if (::stat(target->c_str(), &st) != 0) return {};  // written afresh
  // AT_EACCESS asks for the effective user, as opening the file would; without the flag the real
  // user's rights would be tested.
  if ((st.st_mode & S_IWUSR) == 0 || ::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) {
    return Failure("open " + path + ": permission denied");
  }
  return {};
}

// A missing or null name counts as "", so looking for "" finds such an entry. `e` must not be a
// scalar, on which yaml-cpp's subscript throws; CheckLists ensures that for loaded documents.
std::string NameOf(const YAML::Node& e) {
  return e["name"] && e["name"].IsScalar() ? e["name"].as<std::string>() : std::string();
}

}  // namespace

common::Result<YAML::Node> Load(const std::string& path) {
  YAML::Node config(YAML::NodeType::Map);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // Only ENOENT means an empty configuration. A path that runs through a regular file gives
    // ENOTDIR and is an error.
    if (errno == ENOENT) return config;
    return common::Fail(common::CliErrorType{"stat " + path + ": " + std::strerror(errno)});
  }
  // Tested before opening, since opening a FIFO for reading would wait for a writer.
  if (!S_ISREG(st.st_mode)) return common::Fail(common::CliErrorType{"read " + path + ": not a regular file"});
  if (static_cast<size_t>(st.st_size) > kMaxKubeconfigSize) {
    return common::Fail(common::CliErrorType{"read " + path + ": the file is larger than " +
                                             std::to_string(kMaxKubeconfigSize >> 20) + " MiB"});
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return common::Fail(common::CliErrorType{"open " + path + ": " + std::strerror(errno)});
  std::stringstream text;
  // With an empty file this sets the fail bit on `text`, not on `in`. So only in.bad() is tested
  // below, and the empty string goes on to Parse.
  text << in.rdbuf();
  if (in.bad()) return common::Fail(common::CliErrorType{"read " + path + ": " + std::strerror(errno)});
  try {
    return Parse(text.str(), path);
  } catch (const std::exception& e) {
    return common::Fail(common::CliErrorType{"error loading config file \"" + path + "\": " + e.what()});
  }
}

// Each pair of `map` is matched against the edits by scalar key; other kinds of key are carried
// over unmatched. The edits' keys must differ from one another, because the search stops at the
// first match and a second edit of the same key would be appended as a further pair. Example: {a:
// 1, b: 2, c: 3} with b removed, d set to 4 and a set to 9 gives {a: 9, c: 3, d: 4}.
YAML::Node WithMembers(const YAML::Node& map, const std::vector<MemberEdit>& edits) {
  YAML::Node out(YAML::NodeType::Map);
  std::vector<bool> done(edits.size(), false);
  if (map.IsMap()) {
    for (const auto& pair : map) {
      size_t i = 0;
      while (i < edits.size() && !(pair.first.IsScalar() && pair.first.Scalar() == edits[i].key)) ++i;
      if (i == edits.size()) {
        // force_insert appends without looking for an equal key and keeps the node itself, so
        // aliases stay aliases.
        out.force_insert(pair.first, pair.second);
      } else if (!done[i]) {
        // Set for a removal as well; a later pair with the same key is then dropped.
        done[i] = true;
        if (edits[i].value) out.force_insert(pair.first, *edits[i].value);
      }
    }
  }
  for (size_t i = 0; i < edits.size(); ++i) {
    if (!done[i] && edits[i].value) out.force_insert(edits[i].key, *edits[i].value);
  }
  return out;
}

// The result may be the node inside `config`, not a copy: change it through WithMembers, not by
// assignment. The first entry with the name decides, even when its member is no mapping.
YAML::Node EntryMember(const YAML::Node& config, const std::string& key, const std::string& name,
                       const std::string& member) {
  const YAML::Node list = config[key];
  // A const lookup of an absent key gives an invalid node, whose IsSequence() would throw; hence
  // the test of `list` first.
  if (list && list.IsSequence()) {
    for (const YAML::Node& e : list) {
      if (NameOf(e) == name) return e[member] && e[member].IsMap() ? e[member] : YAML::Node(YAML::NodeType::Map);
    }
  }
  return YAML::Node(YAML::NodeType::Map);
}

namespace {

// A copy of the list `key` with the entries named `name` handed to `edit`
// (with whether it is the first one), which gives the entry to keep in its
// place or nothing; `added` goes last when no entry has the name.
template <typename Edit>
YAML::Node WithList(const YAML::Node& config, const std::string& key, const std::string& name, Edit edit,
                    const YAML::Node& added) {
  YAML::Node out(YAML::NodeType::Sequence);
  bool found = false;
  const YAML::Node list = config[key];
  if (list && list.IsSequence()) {
    for (const YAML::Node& e : list) {
      if (NameOf(e) != name) {
        out.push_back(e);
        continue;
      }
      // For entries a, u, x, u and the name u, `edit` gets true for the first u and false for the
      // second. WithEntryReplaced then yields a, fresh, x; WithEntryMember yields a, edited u, x,
      // u.
      if (std::optional<YAML::Node> kept = edit(e, !found)) out.push_back(*kept);
      // Set even when `edit` drops the entry, so that `added` does not follow as well.
      found = true;
    }
  }
  if (!found) out.push_back(added);
  return WithMembers(config, {{key, out}});
}

YAML::Node NamedEntry(const std::string& name, const std::string& member, const YAML::Node& value) {
  YAML::Node entry(YAML::NodeType::Map);
  entry["name"] = name;
  entry[member] = value;
  return entry;
}

}  // namespace

YAML::Node WithEntryMember(const YAML::Node& config, const std::string& key, const std::string& name,
                           const std::string& member, const YAML::Node& value) {
  return WithList(
      config, key, name,
      [&](const YAML::Node& e, bool first) -> std::optional<YAML::Node> {
        if (!first) return e;
        const std::vector<MemberEdit> edits{{member, value}};
        return WithMembers(e, edits);
      },
      NamedEntry(name, member, value));
}

YAML::Node WithEntryReplaced(const YAML::Node& config, const std::string& key, const std::string& name,
                             const std::string& member, const YAML::Node& value) {
  const YAML::Node fresh = NamedEntry(name, member, value);
  return WithList(
      config, key, name,
      [&](const YAML::Node&, bool first) { return first ? std::optional<YAML::Node>(fresh) : std::nullopt; }, fresh);
}

common::Result<void> MakeDirs(const std::string& dir) {
  if (dir.empty()) return {};
  std::string at;
  // Runs to dir.size() inclusive so that the last component is made too: "/a/b" gives ""
  // (skipped), "/a" and "/a/b".
  for (size_t i = 0; i <= dir.size(); ++i) {
    if (i < dir.size() && dir[i] != '/') continue;
    at = dir.substr(0, i);
    if (at.empty()) continue;
    if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) {
      return common::Fail(common::CliErrorType{"mkdir " + at + ": " + std::strerror(errno)});
    }
  }
  // EEXIST above is also what mkdir reports for a plain file, so the final path is checked to be a
  // folder.
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return common::Fail(common::CliErrorType{"mkdir " + dir + ": not a directory"});
  }
  return {};
}

// The text is produced in full before the target is touched, so a document that EmitDocument
// refuses leaves the old file as it was. A bare file name has an empty parent, for which MakeDirs
// does nothing.
common::Result<void> Write(const std::string& path, const YAML::Node& config) {
  if (auto r = MakeDirs(std::filesystem::path(path).parent_path().string()); !r) return r;
  if (auto r = CheckWritable(path); !r) return r;
  auto text = EmitDocument(config);
  if (!text) return Failure("write " + path + ": " + text.error().Error());
  if (auto r = util::WriteFileAtomic(path, *text, 0600); !r) {
    return Failure("write " + path + ": " + r.error().Error());
  }
  return {};
}

}  // namespace orvex::clusteraccess::kubeconfig
