/*
 * Fetches the offline metadata package, checks its digest and swaps it in for the copy in the
 * configuration folder, from which single origin files are then read. A read that finds the
 * package folder empty starts the download, which hands the saved archive to a metadataZip that
 * checks and writes one entry at a time. The swap parks the old folder under a backup name; that
 * backup is what a failed unpacking, or the next download after an interrupted one, puts back. It
 * may therefore be deleted only once unpacking has succeeded.
 */
#include "resource/metadata_package.h"

#include <sys/stat.h>

#include <thread>

#include "common/channel.h"
#include "common/console.h"
#include "common/messages.h"
#include "resource/repo_request.h"
#include "resource/request_urls.h"
#include "resource/temp_package.h"
#include "util/file_lock.h"
#include "util/files.h"
#include "util/log.h"
#include "util/paths.h"

namespace orvex::resource {

namespace {

using common::CliErrorType;
using common::ErrTag;
using common::Fail;

CliErrorType tooBig() {
  return CliErrorType{common::GetMessageWithOneParam("METADATA_COMPRESSED_PKG_TOO_BIG_ERROR", util::CliName),
                      ErrTag::Cli};
}

CliErrorType pathInvalid() {
  return CliErrorType{common::GetMessage("COMPRESSING_FILE_PATH_INVALID_ERROR"), ErrTag::Cli};
}

// Takes over only the message of the cause, not its tag, so the printed error carries a single
// tag, the one the caller picks.
CliErrorType downloadError(const CliErrorType& cause, ErrTag tag) {
  return CliErrorType{common::GetMessageWithOneParam("OFFLINE_META_PACKAGE_DOWNLOAD_ERROR", cause.errMessage), tag};
}

CliErrorType readOriginError(const std::string& path, std::string_view cause) {
  return CliErrorType{common::GetMessageWithTwoParam("READ_OFFLINE_META_ORIGIN_FILE_ERROR", path, cause), ErrTag::Use};
}

}  // namespace

std::string PackageFolderPath() { return util::JoinPath({util::ConfigDirPath, "metaOrigin"}); }
std::string PackageBackupPath() { return util::JoinPath({util::ConfigDirPath, "metaOrigin_bak"}); }

metadataZip::metadataZip(std::string dst) : dstPath_(util::CleanPath(dst)) {}

// Runs before the entry is written, so totalSize_ covers the entries before this one and a refused
// entry leaves nothing on disk.
common::Result<void> metadataZip::checkSizeAndPath(const ArchiveReader::Entry& entry,
                                                   const std::string& target) const {
  // The size is the declared one: 5,242,880 bytes pass, 5,242,881 do not.
  if (entry.size > kMetadataEntryMaxSize) return Fail(tooBig());
  if (totalSize_ > kPackageTotalMaxSize) return Fail(tooBig());
  // Being inside dstPath_ is not enough: an entry "config.json" lands in the configuration folder
  // and passes that test, but fails the one for "metaOrigin".
  if (entry.name.starts_with('/') || entry.type == ArchiveReader::Entry::Type::Link ||
      entry.type == ArchiveReader::Entry::Type::Other || !IsInsideFolder(target, dstPath_) ||
      !IsInsideFolder(target, util::JoinPath({dstPath_, "metaOrigin"}))) {
    return Fail(pathInvalid());
  }
  return {};
}

// Loops until the reader reports no further entry. With sizeBeforeCopy the declared size joins the
// total before the copy (tar.gz); without it the bytes really written are added afterwards (zip).
common::Result<void> metadataZip::extract(ArchiveReader& reader, bool sizeBeforeCopy) {
  while (true) {
    auto next = reader.Next();
    if (!next) return Fail(next.error());
    if (!*next) return {};
    const ArchiveReader::Entry& entry = **next;
    std::string target = EntryTarget(dstPath_, entry.name);
    if (auto r = checkSizeAndPath(entry, target); !r) return r;
    if (entry.type == ArchiveReader::Entry::Type::Folder) {
      if (auto r = util::MakeDirIfNotExist({target}); !r) return r;
      continue;
    }
    // Packages need not list every folder: the entry's folder is made here
    // (it lies inside the destination, as the entry does).
    std::string parent = target.substr(0, target.rfind('/'));
    if (auto r = util::MakeDirIfNotExist({parent}); !r) return r;
    if (sizeBeforeCopy) totalSize_ += entry.size;
    // A negative declared size is raised to 0 before the cast, which would otherwise turn it into
    // a huge unsigned number.
    auto written = copyFile(reader, target, static_cast<std::uint64_t>(std::max<std::int64_t>(entry.size, 0)), 0600);
    if (!written) return Fail(written.error());
    if (!sizeBeforeCopy) totalSize_ += *written;
  }
}

common::Result<void> metadataZip::unZip(ArchiveReader& zip) { return extract(zip, false); }
common::Result<void> metadataZip::unGzip(ArchiveReader& tar) { return extract(tar, true); }

// The archive's names already begin with "metaOrigin/", so the destination is the configuration
// folder itself. Each call has its own metadataZip, so the total starts at 0.
common::Result<void> unZipMetadataPkg(std::string_view kind, const std::string& path) {
  metadataZip z(util::ConfigDirPath);
  if (kind == "zip") return unZipPkg(z, path);
  if (kind == "tar.gz") return unTarGzPkg(z, path);
  return Fail(CliErrorType{common::GetMessage("OFFLINE_META_PACKAGE_EXTENSION_ERROR")});
}

common::Result<void> DoDownload() {
  common::CLIDebug("OriginRepoUrl is " + OriginRepoUrl);
  std::string address = OriginRepoUrl + "latest/" + std::string(kOfflinePackageName);
  common::CLIDebug("Downloading offline metadata package…");
  auto bytes = SendRequestToRemoteRepo(address, "application/zip");
  // Keeps the tag of the failed request, so a 404 still prints as an API error.
  if (!bytes) return Fail(downloadError(bytes.error(), bytes.error().errTag));
  // Checked in memory before anything is written: a mismatch leaves no temporary file and the
  // installed package untouched. The error is already worded for the user and is not wrapped
  // again.
  if (auto r = CheckShaValue(*bytes, address,
                             {"OFFLINE_META_PACKAGE_GET_SHA_VALUE_ERROR", "OFFLINE_META_PACKAGE_CHECK_INTEGRITY_VALUE_ERROR"},
                             "Checking offline metadata package integrity…");
      !r) {
    return r;
  }
  auto temp = WritePackageToTempPath(*bytes, kOfflinePackageName);
  if (!temp) return Fail(downloadError(temp.error(), ErrTag::Use));

  const std::string folder = PackageFolderPath();
  const std::string backup = PackageBackupPath();
  // A backup left by an interrupted run holds the last complete package.
  if (util::IsPathExist({backup})) {
    // The folder may hold a partial package; it is cleared so that the backup can take its name
    // back.
    util::RemovePath({folder});
    (void)util::RenamePath(backup, folder);
  }
  // From here until the backup is removed, every failure has to undo this rename.
  if (auto r = util::RenamePath(folder, backup); !r) {
    RemoveTempCompressedPackage(*temp);
    return Fail(downloadError(r.error(), ErrTag::Use));
  }

  common::CLIDebug("Decompressing offline metadata package…");
  common::Channel<bool> done;
  std::string text = common::GetMessage("OFFLINE_META_PACKAGE_DECOMPRESS_TIPS");
  // The thread uses done and text by reference, so it must be joined before either leaves scope.
  // The value is sent before the join to end the spinner's wait.
  std::thread spinner([&] { common::SpinnerDuringBusy(done, text); });
  auto unpacked = unZipMetadataPkg("zip", *temp);
  done.Send(true);
  spinner.join();
  done.Close();

  if (!unpacked) {
    util::RemovePath({folder});
    (void)util::RenamePath(backup, folder);
    RemoveTempCompressedPackage(*temp);
    return Fail(downloadError(unpacked.error(), ErrTag::Cli));
  }
  // Decides only whether the debug line is printed; the removal below runs either way.
  if (util::IsAnyFileExistInDir(util::ConfigDirPath, "metaOrigin_bak")) {
    common::CLIDebug("Removing original metadata package…");
  }
  util::RemovePath({backup});
  RemoveTempCompressedPackage(*temp);
  common::CLIDebug("Succeeded to download offline metadata package.");
  util::CliLogInfo(common::GetMessage("OFFLINE_META_PACKAGE_DOWNLOAD_SUCCESS"));
  return {};
}

common::Result<std::string> GetOriginOfflineFile(const std::string& path, bool retried) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // Read directly after stat, before another call can change errno.
    std::error_code ec = util::LastErrno();
    if (ec == std::errc::permission_denied) return Fail(readOriginError(path, common::GetMessage("FILE_PERMISSION_ERROR")));
    if (ec != std::errc::no_such_file_or_directory) return Fail(readOriginError(path, ec.message()));
    if (!retried && !util::IsAnyFileExistInDir(util::ConfigDirPath, "metaOrigin")) {
      common::Warnln(common::GetMessage("OFFLINE_META_ORIGIN_FILE_NOT_EXIST_TIPS"));
      if (auto r = DoDownload(); !r) return Fail(r.error());
      // Passing true ends the recursion: a file that the fresh package lacks as well is reported
      // as destroyed, not downloaded again.
      return GetOriginOfflineFile(path, true);
    }
    return Fail(readOriginError(
        path, common::GetMessageWithOneParam("OFFLINE_META_ORIGIN_FILE_DESTROYED_ERROR", util::CliName)));
  }
  if (st.st_size > util::kMetadataFileMaxSize) return Fail(readOriginError(path, common::GetMessage("FILE_OVERSIZE_ERROR")));
  auto bytes = util::ReadFileWithLock(path);
  if (!bytes) return Fail(readOriginError(path, bytes.error().errMessage));
  return bytes;
}

}  // namespace orvex::resource
