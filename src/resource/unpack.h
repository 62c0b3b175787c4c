// The generic unpacker of the offline metadata package and the update
// package: each package kind supplies its extraction rules as a zipData.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "resource/archive_reader.h"

namespace orvex::resource {

// The extraction rules of one package kind.
class zipData {
 public:
  virtual ~zipData() = default;
  // Extracts every entry of an open zip archive.
  virtual common::Result<void> unZip(ArchiveReader& zip) = 0;
  // Extracts every entry of an open tar stream (read through gzip).
  virtual common::Result<void> unGzip(ArchiveReader& tar) = 0;
};

// Opens the zip at `path` and runs z.unZip. Errors: READ_FILE_ERROR with the
// path and the cause (plain) when it cannot be opened; else z's error.
common::Result<void> unZipPkg(zipData& z, const std::string& path);
// The same for a tar.gz package and z.unGzip.
common::Result<void> unTarGzPkg(zipData& z, const std::string& path);

// Copies exactly `n` bytes of the reader's current entry into `path`
// (created or truncated, given exactly `mode`, never through a symbolic
// link); gives the bytes written. Errors: plain WRITE_FILE_ERROR with the
// path and the cause (also for a source shorter than `n`).
common::Result<std::int64_t> copyFile(ArchiveReader& src, const std::string& path, std::uint64_t n, mode_t mode);
// copyFile of a zip entry's declared size.
common::Result<std::int64_t> copyZipFile(ArchiveReader& zip, const ArchiveReader::Entry& entry,
                                         const std::string& path, mode_t mode);

// `folder` joined with an entry name, "." and ".." resolved lexically.
std::string EntryTarget(std::string_view folder, std::string_view name);
// `target` is `folder` itself or lies below it.
bool IsInsideFolder(std::string_view target, std::string_view folder);

}  // namespace orvex::resource
