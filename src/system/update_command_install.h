// Installing an update package: its documentation files go beside the
// executable, its one other entry replaces the executable by renames, with
// the old copy kept as "." + name + ".old" for the next start to remove.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "common/errors.h"
#include "resource/unpack.h"

namespace orvex::system {

inline constexpr int kUpdateMaxEntries = 1024;

// The extraction rules of the update package.
class updateZip : public resource::zipData {
 public:
  // `archive` is the package path (read twice: its entries are checked
  // before anything is written).
  updateZip(std::string archive, std::string mdPath, std::string cliPath, mode_t fileMode);
  common::Result<void> unZip(resource::ArchiveReader& zip) override;
  common::Result<void> unGzip(resource::ArchiveReader& tar) override;

 private:
  common::Result<void> precheck(resource::ArchiveReader::Format format) const;
  common::Result<void> extract(resource::ArchiveReader& reader);

  std::string archive_;
  std::string mdPath_;
  std::string cliPath_;
  mode_t fileMode_;
  std::int64_t totalSize_ = 0;
};

// Unpacks a "zip" or "tar.gz" update package at `path` over CliFilePath.
// Errors: UPDATE_RESPONSE_FAILED_ERROR (untagged) for another kind; else the
// extraction's.
common::Result<void> unZipCliPkg(std::string_view kind, const std::string& path);

// The mode of the file at `path`; 0700 when it cannot be looked up.
mode_t getCliMode(const std::string& path);

// "." + base name + ".new" / ".old" beside the executable.
struct UpdatePaths {
  std::string newCopy;
  std::string oldCopy;
};
common::Result<UpdatePaths> prepareUpdateCliPath(const std::string& cliPath);

// Replaces `cliPath` by `newCopy`, keeping the old program as `oldCopy`:
// the old copy is hard-linked and the new copy renamed over the program in
// one step; where no hard link can be made, the program is renamed aside
// first and put back when the second rename fails. Errors:
// RENAME_FILE_ERROR (untagged) naming the paths of the failed step; the
// program is then in place and the new copy kept.
common::Result<void> renameCli(const std::string& cliPath, const std::string& oldCopy, const std::string& newCopy);

// The rename and link calls of renameCli; tests replace them (nullptr
// restores ::rename / ::link).
using RenameFn = int (*)(const char* from, const char* to);
void SetUpdateRenameFn(RenameFn fn);
using LinkFn = int (*)(const char* from, const char* to);
void SetUpdateLinkFn(LinkFn fn);

}  // namespace orvex::system
