/*
 * Derives the run's folder and file paths by joining text, and keeps the shared ones in
 * process-wide strings. Each step builds on strings stored earlier: SetDefaultPath needs CliName,
 * SetMetadataPath needs ConfigDirPath, and the metadata getters need the folders SetMetadataPath
 * stores. Called too early, GetServicesMetaPath meets an empty base and returns a relative path
 * such as "services_cn.json". No lock guards the strings, so setting them must not overlap with
 * reads on other threads.
 */
#include "util/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "common/editions.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "common/text.h"
#include "util/files.h"
#include "util/private_folder.h"

namespace orvex::util {

// Works on the text alone and consults no links. "../x/./y/" splits into "..", "x", ".", "y" and
// "", of which "..", "x" and "y" are kept, giving "../x/y".
std::string CleanPath(std::string_view path) {
  if (path.empty()) return ".";
  bool rooted = path.front() == '/';
  std::vector<std::string_view> kept;
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view seg = path.substr(i, j - i);
    if (seg.empty() || seg == ".") {
      // dropped
    } else if (seg == "..") {
      // Only a real name can be cancelled. In "a/../../b" the first ".." removes "a" and the
      // second stays, giving "../b"; in a rooted path it is dropped, as nothing lies above "/".
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
      } else if (!rooted) {
        kept.push_back(seg);
      }
    } else {
      kept.push_back(seg);
    }
    i = j + 1;
  }
  std::string out = rooted ? "/" : "";
  for (size_t k = 0; k < kept.size(); ++k) {
    if (k) out += '/';
    out += kept[k];
  }
  return out.empty() ? "." : out;
}

// Skipping empty parts keeps {"", "a"} from turning into the rooted "/a". When no part has text
// the result is "", not the "." that CleanPath would give.
std::string JoinPath(std::initializer_list<std::string_view> parts) {
  std::string joined;
  for (std::string_view p : parts) {
    if (p.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += p;
  }
  return joined.empty() ? "" : CleanPath(joined);
}

void SetCliName() {
  CliName = std::string(common::EditionCliName());
  ProductName = std::string(common::EditionProductName());
}

common::Result<> SetCliNameAndDefaultPath() {
  SetCliName();
  return SetDefaultPath();
}

common::Result<std::string> GetHomePath() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return common::Fail(common::CliErrorType{"$HOME is not defined"});
  return std::string(home);
}

common::Result<> SetDefaultPath() {
  // Read before any assignment, so a failure leaves the earlier paths as they were.
  auto home = GetHomePath();
  if (!home) {
    return common::Fail(common::CliTagError(
        common::GetMessageWithOneParam("GET_CURRENT_USER_HOME_ERROR", home.error().Error())));
  }
  ConfigDirPath = JoinPath({*home, "." + CliName});
  LogDirPath = JoinPath({ConfigDirPath, "log"});
  CipherFilePath = JoinPath({ConfigDirPath, "cipher.json"});
  ConfigFilePath = JoinPath({ConfigDirPath, "config.json"});
  RootDirPath = JoinPath({ConfigDirPath, "root"});
  // Later writes report a folder that cannot be made. Each folder is checked
  // once it stands (another user may have made it first) and before
  // anything is written into it.
  (void)MakeDirIfNotExist({ConfigDirPath});
  if (auto r = CheckPrivateFolder(ConfigDirPath); !r) return r;
  // This folder is not created here; while it is missing the check passes.
  if (auto r = CheckPrivateFolder(RootDirPath); !r) return r;
  (void)MakeDirIfNotExist({LogDirPath});
  return CheckPrivateFolder(LogDirPath);
}

void SetMetadataPath(std::string_view offline) {
  MetadataDirPath = JoinPath({ConfigDirPath, offline == "true" ? "metaOrigin" : "metaRepo"});
  TemplateDirPath = JoinPath({MetadataDirPath, "template"});
  (void)MakeDirIfNotExist({MetadataDirPath, TemplateDirPath});
}

std::string GetServicePath(std::string_view service) {
  return JoinPath({TemplateDirPath, common::ToLower(service)});
}

std::string GetFullFileName(std::string_view service, std::string_view file) {
  return JoinPath({GetServicePath(service), file});
}

namespace {

// "<kind>_origin_en.json", "<kind>_cn.json", ...
std::string MetaFileName(std::string_view kind, bool origin) {
  std::string name(kind);
  if (origin) name += "_origin";
  // Read on each call, so a changed DocLanguage shows in the next path asked for.
  name += common::DocLanguage == "en-us" ? "_en.json" : "_cn.json";
  return name;
}

}  // namespace

std::string GetServicesMetaPath(bool origin) { return JoinPath({MetadataDirPath, MetaFileName("services", origin)}); }

std::string GetEndpointsMetaPath(std::string_view service, bool origin) {
  return GetFullFileName(service, MetaFileName("endpoints", origin));
}

std::string GetOperationsMetaPath(std::string_view service, bool origin) {
  return GetFullFileName(service, MetaFileName("apis", origin));
}

bool IsAnyFileExistInDir(std::string_view dir, std::string_view name) {
  std::string path = JoinPath({dir, name});
  struct stat st {};
  // Links are followed. Only ENOENT means absent: "file/x" below a plain file fails with ENOTDIR
  // and counts as yes.
  if (::stat(path.c_str(), &st) != 0) return errno != ENOENT;
  if (!S_ISDIR(st.st_mode)) return true;
  DIR* d = ::opendir(path.c_str());
  if (!d) return true;
  // Names are copied because readdir may reuse its entry, and so that the folder is closed before
  // the recursion: one folder is open at a time, however deep the tree.
  std::vector<std::string> entries;
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n != "." && n != "..") entries.emplace_back(n);
  }
  ::closedir(d);
  std::sort(entries.begin(), entries.end());
  for (const std::string& e : entries) {
    if (IsAnyFileExistInDir(path, e)) return true;
  }
  return false;
}

}  // namespace orvex::util
