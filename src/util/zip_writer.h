// A zip written entry by entry onto an open file, each file streamed
// through Deflate; entry names are stored as UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/errors.h"

namespace orvex::util {

class ZipWriter {
 public:
  // The caller keeps and closes `fd`. Errors: plain, the library's text (or
  // why it could not be loaded).
  static common::Result<std::unique_ptr<ZipWriter>> Open(int fd);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // One file entry of `size` bytes read from `fd` at its position, with the
  // modification time `mtime` (seconds since 1970) and the permission bits
  // of `mode`. Returns the bytes copied. Errors: plain, the library's text,
  // the system's text of a failed read, "read of %s stopped early" when the
  // file ends before `size` bytes.
  common::Result<int64_t> Add(const std::string& name, int fd, int64_t size, int64_t mtime, unsigned mode);
  // One folder entry: `name` followed by "/", no data.
  common::Result<void> AddFolder(const std::string& name, int64_t mtime, unsigned mode);
  // Writes the central directory. Errors: plain (a full disk among them).
  common::Result<void> Close();

 private:
  explicit ZipWriter(void* handle) : handle_(handle) {}
  common::Result<void> header(const std::string& name, int type, int64_t size, int64_t mtime, unsigned mode);
  void* handle_;
};

}  // namespace orvex::util
