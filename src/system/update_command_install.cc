/*
 * Installs an update package in two passes over the same archive. precheck() opens the file by its
 * path and walks the entries without writing; once that succeeds, extract() walks the caller's
 * reader and writes. Documentation goes below mdPath_, where a failed copy is just a warning,
 * while the program is first written to the ".new" copy and then swapped in by renameCli().
 * unZipCliPkg() sets this up for the running program's path and mode.
 */
#include "system/update_command_install.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "common/console.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "resource/metadata_package.h"
#include "util/files.h"
#include "util/paths.h"

namespace orvex::system {

namespace {

using common::CliErrorType;
using common::ErrTag;
using common::Fail;
using resource::ArchiveReader;

// Both hooks are process-wide and have no lock, so they may be changed only while no swap is
// running.
RenameFn renameFn = &::rename;
LinkFn linkFn = &::link;

CliErrorType pathInvalid(ErrTag tag) {
  return CliErrorType{common::GetMessage("COMPRESSING_FILE_PATH_INVALID_ERROR"), tag};
}
CliErrorType tooBig() { return CliErrorType{common::GetMessage("UPDATE_COMPRESSED_PKG_TOO_BIG_ERROR"), ErrTag::Cli}; }
CliErrorType abnormal() { return CliErrorType{common::GetMessage("UPDATE_RESPONSE_FAILED_ERROR"), ErrTag::Cli}; }

// Case counts: "README.MD" is taken for a program. Both passes ask this one function, so an entry
// cannot be documentation in the check and a program in the extraction.
bool isDocumentation(const std::string& name) { return name.ends_with(".doc") || name.ends_with(".md"); }

CliErrorType renameError(const std::string& from, const std::string& to, int err) {
  return CliErrorType{common::GetMessageWithThreeParam(
      "RENAME_FILE_ERROR", from, to, util::HandleRenameAfterSaveErr(std::error_code(err, std::generic_category())))};
}

}  // namespace

void SetUpdateRenameFn(RenameFn fn) { renameFn = fn ? fn : &::rename; }
void SetUpdateLinkFn(LinkFn fn) { linkFn = fn ? fn : &::link; }

updateZip::updateZip(std::string archive, std::string mdPath, std::string cliPath, mode_t fileMode)
    : archive_(std::move(archive)),
      mdPath_(util::CleanPath(mdPath)),
      cliPath_(std::move(cliPath)),
      fileMode_(fileMode) {}

// Before anything is written: at most 1024 entries, no links, and exactly
// one entry that is not documentation (the new executable).
common::Result<void> updateZip::precheck(ArchiveReader::Format format) const {
  auto reader = ArchiveReader::Open(archive_, format);
  if (!reader) return Fail(reader.error());
  int entries = 0;
  int programs = 0;
  while (true) {
    auto next = (*reader)->Next();
    if (!next) return Fail(next.error());
    if (!*next) break;
    // Folders count too. The 1024th entry still passes, the 1025th is refused.
    if (++entries > kUpdateMaxEntries) {
      return Fail(CliErrorType{common::GetMessage("UPDATE_COMPRESSED_PKG_TOO_MANY_FILES_ERROR"), ErrTag::Cli});
    }
    const auto& e = **next;
    if (e.type == ArchiveReader::Entry::Type::Link || e.type == ArchiveReader::Entry::Type::Other) {
      return Fail(pathInvalid(ErrTag::Cli));
    }
    if (e.type == ArchiveReader::Entry::Type::File && !isDocumentation(e.name)) ++programs;
  }
  // None would leave nothing to install. With two, the second swap would delete the ".old" copy of
  // the real old program and keep the first new one in its place.
  if (programs != 1) return Fail(abnormal());
  return {};
}

common::Result<void> updateZip::extract(ArchiveReader& reader) {
  while (true) {
    auto next = reader.Next();
    if (!next) return Fail(next.error());
    if (!*next) return {};
    const auto& entry = **next;
    if (entry.type == ArchiveReader::Entry::Type::Folder) continue;
    // Checked before the entry is written, so that no entry can take the
    // unpacked total past the limit.
    if (totalSize_ > resource::kPackageTotalMaxSize || totalSize_ + entry.size > resource::kPackageTotalMaxSize) {
      return Fail(tooBig());
    }
    // A negative size becomes 0, as the cast would otherwise turn it into a huge unsigned number.
    std::uint64_t size = static_cast<std::uint64_t>(std::max<std::int64_t>(entry.size, 0));
    if (isDocumentation(entry.name)) {
      std::string target = resource::EntryTarget(mdPath_, entry.name);
      // The target must lie strictly below mdPath_: "../x.md" resolves outside it and ends the
      // update with an error, unlike a failed copy, which is passed over.
      if (entry.name.starts_with('/') || !resource::IsInsideFolder(target, mdPath_) || target == mdPath_) {
        return Fail(pathInvalid(ErrTag::Cli));
      }
      auto written = resource::copyFile(reader, target, size, 0600);
      // Missing documentation does not stop the update; the failed file is left out of the total
      // as well.
      if (!written) {
        common::Warnln(written.error().errMessage);
        continue;
      }
      totalSize_ += *written;
      continue;
    }
    auto paths = prepareUpdateCliPath(cliPath_);
    if (!paths) return Fail(paths.error());
    auto written = resource::copyFile(reader, paths->newCopy, size, fileMode_);
    if (!written) {
      // A half-written copy must not stay beside the program.
      util::RemovePath({paths->newCopy});
      return Fail(written.error());
    }
    if (auto r = renameCli(cliPath_, paths->oldCopy, paths->newCopy); !r) return r;
    totalSize_ += *written;
  }
}

common::Result<void> updateZip::unZip(ArchiveReader& zip) {
  // The check reads through a reader of its own, so `zip` has not been moved when extract()
  // starts.
  if (auto r = precheck(ArchiveReader::Format::Zip); !r) return r;
  return extract(zip);
}

common::Result<void> updateZip::unGzip(ArchiveReader& tar) {
  if (auto r = precheck(ArchiveReader::Format::TarGz); !r) return r;
  return extract(tar);
}

mode_t getCliMode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0700;
  // Drops the file type and keeps the permission, set-id and sticky bits: 0100755 becomes 0755.
  return st.st_mode & 07777;
}

common::Result<UpdatePaths> prepareUpdateCliPath(const std::string& cliPath) {
  std::filesystem::path exe(cliPath);
  std::string folder = exe.parent_path().string();
  std::string base = exe.filename().string();
  // For /opt/app/orvex these are /opt/app/.orvex.new and /opt/app/.orvex.old. Sharing the
  // program's folder matters, since neither rename nor a hard link works across file systems.
  UpdatePaths p{util::JoinPath({folder, "." + base + ".new"}), util::JoinPath({folder, "." + base + ".old"})};
  if (!p.newCopy.starts_with(util::CleanPath(folder))) return Fail(pathInvalid(ErrTag::None));
  return p;
}

common::Result<void> renameCli(const std::string& cliPath, const std::string& oldCopy, const std::string& newCopy) {
  // link() fails when its target exists, so a leftover ".old" copy would force the two-rename way.
  util::RemovePath({oldCopy});
  // Where the folder allows hard links the old copy is a second name of the
  // program and one rename puts the new program in its place: the path never
  // lacks a whole program, also when this run is killed half-way.
  if (linkFn(cliPath.c_str(), oldCopy.c_str()) == 0) {
    if (renameFn(newCopy.c_str(), cliPath.c_str()) == 0) return {};
    // Saved first, because removing the old copy may change errno.
    int cause = errno;
    // Dropping the second name is the whole rollback here; the program never left its path.
    util::RemovePath({oldCopy});
    return Fail(renameError(newCopy, cliPath, cause));
  }
  if (renameFn(cliPath.c_str(), oldCopy.c_str()) != 0) return Fail(renameError(cliPath, oldCopy, errno));
  // From the rename above until this one succeeds, no file stands at cliPath; hence the attempt to
  // move the old program back.
  if (renameFn(newCopy.c_str(), cliPath.c_str()) != 0) {
    int cause = errno;
    if (renameFn(oldCopy.c_str(), cliPath.c_str()) == 0) return Fail(renameError(newCopy, cliPath, cause));
    return Fail(renameError(oldCopy, cliPath, cause));
  }
  // The old program stays as the ".old" copy until the next start removes it:
  // this process is still running from it.
  return {};
}

common::Result<void> unZipCliPkg(std::string_view kind, const std::string& path) {
  // Looked up before unpacking, while the old program is still in place, so that the new one gets
  // the same permissions.
  mode_t mode = getCliMode(common::CliFilePath);
  updateZip z(path, common::CliHome, common::CliFilePath, mode);
  if (kind == "zip") return resource::unZipPkg(z, path);
  if (kind == "tar.gz") return resource::unTarGzPkg(z, path);
  return Fail(CliErrorType{common::GetMessage("UPDATE_RESPONSE_FAILED_ERROR")});
}

}  // namespace orvex::system
