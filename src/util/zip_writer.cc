#include "util/zip_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "util/archive_lib.h"

namespace orvex::util {
namespace {

struct archive* as(void* h) { return static_cast<struct archive*>(h); }

common::Result<void> Failed(struct archive* a) { return common::Fail(common::CliErrorType{ArchiveErrorText(a)}); }

}  // namespace

common::Result<std::unique_ptr<ZipWriter>> ZipWriter::Open(int fd) {
  const ArchiveLib& l = ArchiveRoutines();
  if (!l.loaded) return common::Fail(common::CliErrorType{l.loadError});
  struct archive* a = l.archive_write_new();
  if (!a) return common::Fail(common::CliErrorType{"cannot allocate an archive writer"});
  l.archive_write_set_format_zip(a);
  l.archive_write_zip_set_compression_deflate(a);
  // Names are kept as UTF-8 whatever the locale, and flagged so in the zip.
  if (l.archive_write_set_options(a, "zip:hdrcharset=UTF-8") != ARCHIVE_OK || l.archive_write_open_fd(a, fd) != ARCHIVE_OK) {
    std::string why = ArchiveErrorText(a);
    l.archive_write_free(a);
    return common::Fail(common::CliErrorType{why});
  }
  return std::unique_ptr<ZipWriter>(new ZipWriter(a));
}

ZipWriter::~ZipWriter() {
  if (handle_) ArchiveRoutines().archive_write_free(as(handle_));
}

common::Result<void> ZipWriter::header(const std::string& name, int type, int64_t size, int64_t mtime,
                                       unsigned mode) {
  const ArchiveLib& l = ArchiveRoutines();
  struct archive_entry* e = l.archive_entry_new();
  l.archive_entry_set_pathname_utf8(e, name.c_str());
  l.archive_entry_set_filetype(e, unsigned(type));
  l.archive_entry_set_size(e, size);
  l.archive_entry_set_perm(e, mode & 07777);
  l.archive_entry_set_mtime(e, mtime, 0);
  const int r = l.archive_write_header(as(handle_), e);
  l.archive_entry_free(e);
  if (r != ARCHIVE_OK) return Failed(as(handle_));
  return {};
}

common::Result<int64_t> ZipWriter::Add(const std::string& name, int fd, int64_t size, int64_t mtime,
                                       unsigned mode) {
  const ArchiveLib& l = ArchiveRoutines();
  struct archive* a = as(handle_);
  if (auto r = header(name, AE_IFREG, size, mtime, mode); !r) return common::Fail(r.error());
  std::vector<char> buf(1 << 16);
  int64_t copied = 0;
  while (copied < size) {
    const ssize_t n = ::read(fd, buf.data(), size_t(std::min<int64_t>(size - copied, int64_t(buf.size()))));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return common::Fail(common::CliErrorType{std::strerror(errno)});
    if (n == 0) return common::Fail(common::CliErrorType{"read of " + name + " stopped early"});
    if (l.archive_write_data(a, buf.data(), size_t(n)) < 0) return common::Fail(common::CliErrorType{ArchiveErrorText(a)});
    copied += n;
  }
  if (l.archive_write_finish_entry(a) != ARCHIVE_OK) return common::Fail(common::CliErrorType{ArchiveErrorText(a)});
  return copied;
}

common::Result<void> ZipWriter::AddFolder(const std::string& name, int64_t mtime, unsigned mode) {
  const std::string folder = name.ends_with('/') ? name : name + "/";
  if (auto r = header(folder, AE_IFDIR, 0, mtime, mode); !r) return r;
  if (ArchiveRoutines().archive_write_finish_entry(as(handle_)) != ARCHIVE_OK) return Failed(as(handle_));
  return {};
}

common::Result<void> ZipWriter::Close() {
  struct archive* a = as(handle_);
  const int r = ArchiveRoutines().archive_write_close(a);
  std::string why = r == ARCHIVE_OK ? "" : ArchiveErrorText(a);
  ArchiveRoutines().archive_write_free(a);
  handle_ = nullptr;
  if (r != ARCHIVE_OK) return common::Fail(common::CliErrorType{why});
  return {};
}

}  // namespace orvex::util
