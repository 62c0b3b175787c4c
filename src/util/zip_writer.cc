/*
 * Builds a zip by handing entries to libarchive, which compresses them and passes the finished
 * bytes to WriteOut for the caller's descriptor. Open sets up the library's writer, Add and
 * AddFolder each take one entry from header to finish, and Close ends the archive and frees the
 * handle. The callback and the writer share a ZipOutput: the library is told that each write
 * succeeded, so its return codes cannot reveal a failed one. Results therefore go through checked,
 * which looks at the shared flag before the library's own result.
 */
#include "util/zip_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "util/archive_lib.h"
#include "util/write_all.h"

namespace orvex::util {

// The file the library writes into. libarchive never frees an entry's
// compressor once a write of its output fails, so the output never fails
// towards it: the first failure is kept here, later bytes are dropped, and
// ZipWriter reports the failure itself.
struct ZipOutput {
  int fd = -1;
  bool failed = false;
};

namespace {

constexpr std::string_view kWriteError = "Write error";

struct archive* as(void* h) { return static_cast<struct archive*>(h); }

la_ssize_t WriteOut(struct archive*, void* client, const void* buf, size_t n) {
  auto* out = static_cast<ZipOutput*>(client);
  // The flag is tested first, so after one failure WriteAll is not called again and no later block
  // can land behind a gap.
  if (!out->failed && !WriteAll(out->fd, std::string_view(static_cast<const char*>(buf), n))) out->failed = true;
  return static_cast<la_ssize_t>(n);
}

// As libarchive pads the output of a descriptor: the last block is filled
// up on devices, pipes and standard output only.
int BytesInLastBlock(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return 1;
  const bool padded = S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode) || fd == STDOUT_FILENO;
  // Zero asks the library to fill the last block up to the full block size; one lets the output
  // end at its last real byte.
  return padded ? 0 : 1;
}

}  // namespace

ZipWriter::ZipWriter(void* handle, std::unique_ptr<ZipOutput> out) : handle_(handle), out_(std::move(out)) {}

common::Result<std::unique_ptr<ZipWriter>> ZipWriter::Open(int fd) {
  const ArchiveLib& l = ArchiveRoutines();
  if (!l.loaded) return common::Fail(common::CliErrorType{l.loadError});
  struct archive* a = l.archive_write_new();
  if (!a) return common::Fail(common::CliErrorType{"cannot allocate an archive writer"});
  // Lives on the heap because the library keeps the raw address given to archive_write_open2;
  // moving the unique_ptr into the ZipWriter leaves that address valid.
  auto out = std::make_unique<ZipOutput>(ZipOutput{fd});
  l.archive_write_set_format_zip(a);
  l.archive_write_zip_set_compression_deflate(a);
  l.archive_write_set_bytes_in_last_block(a, BytesInLastBlock(fd));
  // Names are kept as UTF-8 whatever the locale, and flagged so in the zip.
  if (l.archive_write_set_options(a, "zip:hdrcharset=UTF-8") != ARCHIVE_OK ||
      l.archive_write_open2(a, out.get(), nullptr, WriteOut, nullptr, nullptr) != ARCHIVE_OK) {
    // The error text is held by the handle, so it is copied out before the free.
    std::string why = ArchiveErrorText(a);
    l.archive_write_free(a);
    return common::Fail(common::CliErrorType{why});
  }
  return std::unique_ptr<ZipWriter>(new ZipWriter(a, std::move(out)));
}

// Does work only when Close was not called. Freeing an open archive can still call WriteOut, which
// is possible here because this body runs before out_ is destroyed.
ZipWriter::~ZipWriter() {
  if (handle_) ArchiveRoutines().archive_write_free(as(handle_));
}

common::Result<void> ZipWriter::checked(bool ok) {
  if (out_->failed) return common::Fail(common::CliErrorType{std::string(kWriteError)});
  if (!ok) return common::Fail(common::CliErrorType{ArchiveErrorText(as(handle_))});
  return {};
}

common::Result<void> ZipWriter::header(const std::string& name, int type, int64_t size, int64_t mtime,
                                       unsigned mode) {
  // Once a write has failed the entry is refused here, before the library is touched.
  if (auto r = checked(true); !r) return r;
  const ArchiveLib& l = ArchiveRoutines();
  struct archive_entry* e = l.archive_entry_new();
  l.archive_entry_set_pathname_utf8(e, name.c_str());
  l.archive_entry_set_filetype(e, unsigned(type));
  l.archive_entry_set_size(e, size);
  // Only permission, set-id and sticky bits pass: a stat mode of 0100644 becomes 0644, and the
  // file type comes from `type` alone.
  l.archive_entry_set_perm(e, mode & 07777);
  l.archive_entry_set_mtime(e, mtime, 0);
  const int r = l.archive_write_header(as(handle_), e);
  l.archive_entry_free(e);
  // Anything but ARCHIVE_OK counts as failure, so a mere warning refuses the entry too.
  return checked(r == ARCHIVE_OK);
}

common::Result<int64_t> ZipWriter::Add(const std::string& name, int fd, int64_t size, int64_t mtime,
                                       unsigned mode) {
  const ArchiveLib& l = ArchiveRoutines();
  struct archive* a = as(handle_);
  if (auto r = header(name, AE_IFREG, size, mtime, mode); !r) return common::Fail(r.error());
  std::vector<char> buf(1 << 16);
  int64_t copied = 0;
  // Never asks for more than is still owed, so a file that has grown is cut at `size`. For 70000
  // bytes the requests are 65536 and then 4464, if each read is filled; a size of 0 reads nothing.
  while (copied < size) {
    const ssize_t n = ::read(fd, buf.data(), size_t(std::min<int64_t>(size - copied, int64_t(buf.size()))));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return common::Fail(common::CliErrorType{std::strerror(errno)});
    if (n == 0) return common::Fail(common::CliErrorType{"read of " + name + " stopped early"});
    if (auto r = checked(l.archive_write_data(a, buf.data(), size_t(n)) >= 0); !r) return common::Fail(r.error());
    copied += n;
  }
  // Finishing pushes out what the compressor still holds, so a failed write may first show up
  // here.
  if (auto r = checked(l.archive_write_finish_entry(a) == ARCHIVE_OK); !r) return common::Fail(r.error());
  return copied;
}

common::Result<void> ZipWriter::AddFolder(const std::string& name, int64_t mtime, unsigned mode) {
  const std::string folder = name.ends_with('/') ? name : name + "/";
  if (auto r = header(folder, AE_IFDIR, 0, mtime, mode); !r) return r;
  return checked(ArchiveRoutines().archive_write_finish_entry(as(handle_)) == ARCHIVE_OK);
}

common::Result<void> ZipWriter::Close() {
  struct archive* a = as(handle_);
  const int r = ArchiveRoutines().archive_write_close(a);
  // Must come before the free, since checked may read the error text from the handle.
  auto closed = checked(r == ARCHIVE_OK);
  ArchiveRoutines().archive_write_free(a);
  // Keeps the destructor from freeing the handle again; no entry may be added after this.
  handle_ = nullptr;
  return closed;
}

}  // namespace orvex::util
