// A zip written entry by entry onto an open file, each file streamed
// through Deflate; entry names are stored as UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/errors.h"

namespace orvex::util {

struct ZipOutput;

class ZipWriter {
 public:
  // The caller keeps and closes `fd`, which is written through WriteAll (so
  // its test seam reaches it). Errors: plain, the library's text (or why it
  // could not be loaded).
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

  // After a failed write of the file every call fails with "Write error";
  // nothing more reaches the file.

 private:
  ZipWriter(void* handle, std::unique_ptr<ZipOutput> out);
  common::Result<void> header(const std::string& name, int type, int64_t size, int64_t mtime, unsigned mode);
  // The failed write of the file, else the library's error when its call
  // did not succeed (`ok` false).
  common::Result<void> checked(bool ok);
  void* handle_;
  std::unique_ptr<ZipOutput> out_;  // written by the library until handle_ is freed
};

}  // namespace orvex::util
