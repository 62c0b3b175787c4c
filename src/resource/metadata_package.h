// The offline metadata package "metaOrigin.zip": download, integrity check,
// bounded unpacking into the configuration folder with a rollback, and the
// reading of single origin files from the unpacked package.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "resource/unpack.h"

namespace orvex::resource {

inline constexpr std::int64_t kMetadataEntryMaxSize = 5'242'880;       // one entry, declared
inline constexpr std::int64_t kPackageTotalMaxSize = 1'073'741'824;    // all entries
inline constexpr std::string_view kOfflinePackageName = "metaOrigin.zip";

// ConfigDirPath joined with "metaOrigin" / "metaOrigin_bak".
std::string PackageFolderPath();
std::string PackageBackupPath();

// The extraction rules of the offline package: every entry inside
// dstPath/"metaOrigin" (nothing else of the configuration folder may be
// touched), no links, each entry declared at most 5 MiB, extraction stopping
// once more than 1 GiB was unpacked; files 0600, folders 0700.
class metadataZip : public zipData {
 public:
  explicit metadataZip(std::string dst);
  common::Result<void> unZip(ArchiveReader& zip) override;
  common::Result<void> unGzip(ArchiveReader& tar) override;

  std::int64_t totalSize() const { return totalSize_; }

 private:
  common::Result<void> checkSizeAndPath(const ArchiveReader::Entry& entry, const std::string& target) const;
  common::Result<void> extract(ArchiveReader& reader, bool sizeBeforeCopy);

  std::string dstPath_;
  std::int64_t totalSize_ = 0;
};

// Unpacks a "zip" or "tar.gz" package into ConfigDirPath. Errors: the
// unpacker's; OFFLINE_META_PACKAGE_EXTENSION_ERROR (untagged) for another kind.
common::Result<void> unZipMetadataPkg(std::string_view kind, const std::string& path);

// Downloads, verifies and unpacks the package, replacing the previous one;
// after any failure the previous package is back in place. Asks nothing.
// Errors: OFFLINE_META_PACKAGE_DOWNLOAD_ERROR, ..._GET_SHA_VALUE_ERROR,
// ..._CHECK_INTEGRITY_VALUE_ERROR with the tags of the offline package rules.
common::Result<void> DoDownload();

// Reads one origin file (at most 5 MiB) of the unpacked package. A missing
// file while the package folder holds no file at all downloads the package
// once (callers pass retried = false). Errors: READ_OFFLINE_META_ORIGIN_FILE_ERROR
// with the path and the cause, [USE_ERROR]; DoDownload's errors unchanged.
common::Result<std::string> GetOriginOfflineFile(const std::string& path, bool retried);

}  // namespace orvex::resource
