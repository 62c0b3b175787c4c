// Reading zip and tar.gz archives entry by entry. libarchive is opened on
// first use (dlopen), so a run that unpacks nothing never loads it.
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

// A zip written entry by entry onto an open file, each file streamed
// through Deflate. The caller keeps and closes the file descriptor.
class ZipWriter {
 public:
  // Errors: plain, the library's text (or why it could not be loaded).
  static common::Result<std::unique_ptr<ZipWriter>> Open(int fd);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // One file entry: `size` bytes read from `fd` at its position.
  common::Result<void> Add(const std::string& name, int fd, std::int64_t size, std::int64_t mtime, unsigned mode);
  // Writes the central directory. Errors: plain (a full disk among them).
  common::Result<void> Close();

 private:
  explicit ZipWriter(void* handle) : handle_(handle) {}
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
