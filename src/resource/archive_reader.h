// Reading zip and tar.gz archives entry by entry (libarchive, opened on
// first use).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/errors.h"

namespace orvex::resource {

class ArchiveReader {
 public:
  enum class Format { Zip, TarGz };

  struct Entry {
    enum class Type { File, Folder, Link, Other };
    std::string name;        // as stored in the archive
    std::int64_t size = 0;   // declared uncompressed size (0 when not declared)
    Type type = Type::File;
  };

  // Opens `path`. A zip is read through its central directory, so entry
  // names and sizes are the declared ones. Errors: plain, the library's text
  // (or why the library could not be loaded).
  static common::Result<std::unique_ptr<ArchiveReader>> Open(const std::string& path, Format format);

  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  // The next entry; nullopt at the end of the archive. Errors: plain.
  common::Result<std::optional<Entry>> Next();

  // Up to `n` bytes of the current entry's data; 0 at its end. Errors: plain.
  common::Result<std::size_t> Read(char* buffer, std::size_t n);

 private:
  explicit ArchiveReader(void* handle) : handle_(handle) {}
  void* handle_;
};

// Writes archives for tests and tools: each file is (name, content); a name
// ending in "/" is a folder, `link` entries are symbolic links to `target`.
struct ArchiveItem {
  std::string name;
  std::string content;
  bool link = false;
  std::string target;
  std::int64_t declaredSize = -1;  // -1: the content's size
};
common::Result<void> WriteArchive(const std::string& path, ArchiveReader::Format format,
                                  const std::vector<ArchiveItem>& items);

}  // namespace orvex::resource
