#include "resource/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>
#include <dlfcn.h>

#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace orvex::resource {

namespace {

// The few libarchive routines the client uses, resolved once.
struct ArchiveLib {
  bool loaded = false;
  std::string loadError;
#define ORVEX_ARCHIVE_FN(name) decltype(&::name) name = nullptr;
  ORVEX_ARCHIVE_FN(archive_read_new)
  ORVEX_ARCHIVE_FN(archive_read_support_format_zip_seekable)
  ORVEX_ARCHIVE_FN(archive_read_support_format_tar)
  ORVEX_ARCHIVE_FN(archive_read_support_filter_gzip)
  ORVEX_ARCHIVE_FN(archive_read_open_filename)
  ORVEX_ARCHIVE_FN(archive_read_next_header)
  ORVEX_ARCHIVE_FN(archive_read_data)
  ORVEX_ARCHIVE_FN(archive_read_free)
  ORVEX_ARCHIVE_FN(archive_error_string)
  ORVEX_ARCHIVE_FN(archive_entry_pathname)
  ORVEX_ARCHIVE_FN(archive_entry_size)
  ORVEX_ARCHIVE_FN(archive_entry_size_is_set)
  ORVEX_ARCHIVE_FN(archive_entry_filetype)
  ORVEX_ARCHIVE_FN(archive_write_new)
  ORVEX_ARCHIVE_FN(archive_write_set_format_zip)
  ORVEX_ARCHIVE_FN(archive_write_set_format_pax_restricted)
  ORVEX_ARCHIVE_FN(archive_write_add_filter_gzip)
  ORVEX_ARCHIVE_FN(archive_write_open_filename)
  ORVEX_ARCHIVE_FN(archive_write_header)
  ORVEX_ARCHIVE_FN(archive_write_data)
  ORVEX_ARCHIVE_FN(archive_write_finish_entry)
  ORVEX_ARCHIVE_FN(archive_write_close)
  ORVEX_ARCHIVE_FN(archive_write_free)
  ORVEX_ARCHIVE_FN(archive_entry_new)
  ORVEX_ARCHIVE_FN(archive_entry_free)
  ORVEX_ARCHIVE_FN(archive_entry_set_pathname)
  ORVEX_ARCHIVE_FN(archive_entry_set_size)
  ORVEX_ARCHIVE_FN(archive_entry_set_filetype)
  ORVEX_ARCHIVE_FN(archive_entry_set_perm)
  ORVEX_ARCHIVE_FN(archive_entry_set_symlink)
  ORVEX_ARCHIVE_FN(archive_entry_set_mtime)
  ORVEX_ARCHIVE_FN(archive_write_open_fd)
  ORVEX_ARCHIVE_FN(archive_write_zip_set_compression_deflate)
#undef ORVEX_ARCHIVE_FN
};

const ArchiveLib& lib() {
  static ArchiveLib l;
  static std::once_flag once;
  std::call_once(once, [] {
    void* h = dlopen("libarchive.so.13", RTLD_NOW | RTLD_LOCAL);
    if (!h) {
      const char* why = dlerror();
      l.loadError = std::string("cannot load libarchive: ") + (why ? why : "unknown error");
      return;
    }
    bool ok = true;
    auto bind = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(h, name));
      if (!fn) ok = false;
    };
#define ORVEX_BIND(name) bind(l.name, #name);
    ORVEX_BIND(archive_read_new)
    ORVEX_BIND(archive_read_support_format_zip_seekable)
    ORVEX_BIND(archive_read_support_format_tar)
    ORVEX_BIND(archive_read_support_filter_gzip)
    ORVEX_BIND(archive_read_open_filename)
    ORVEX_BIND(archive_read_next_header)
    ORVEX_BIND(archive_read_data)
    ORVEX_BIND(archive_read_free)
    ORVEX_BIND(archive_error_string)
    ORVEX_BIND(archive_entry_pathname)
    ORVEX_BIND(archive_entry_size)
    ORVEX_BIND(archive_entry_size_is_set)
    ORVEX_BIND(archive_entry_filetype)
    ORVEX_BIND(archive_write_new)
    ORVEX_BIND(archive_write_set_format_zip)
    ORVEX_BIND(archive_write_set_format_pax_restricted)
    ORVEX_BIND(archive_write_add_filter_gzip)
    ORVEX_BIND(archive_write_open_filename)
    ORVEX_BIND(archive_write_header)
    ORVEX_BIND(archive_write_data)
    ORVEX_BIND(archive_write_finish_entry)
    ORVEX_BIND(archive_write_close)
    ORVEX_BIND(archive_write_free)
    ORVEX_BIND(archive_entry_new)
    ORVEX_BIND(archive_entry_free)
    ORVEX_BIND(archive_entry_set_pathname)
    ORVEX_BIND(archive_entry_set_size)
    ORVEX_BIND(archive_entry_set_filetype)
    ORVEX_BIND(archive_entry_set_perm)
    ORVEX_BIND(archive_entry_set_symlink)
    ORVEX_BIND(archive_entry_set_mtime)
    ORVEX_BIND(archive_write_open_fd)
    ORVEX_BIND(archive_write_zip_set_compression_deflate)
#undef ORVEX_BIND
    if (!ok) {
      l.loadError = "cannot load libarchive: a routine is missing";
      return;
    }
    l.loaded = true;
  });
  return l;
}

std::string errorOf(struct archive* a) {
  const char* why = lib().archive_error_string(a);
  return why ? why : "unknown archive error";
}

struct archive* as(void* h) { return static_cast<struct archive*>(h); }

}  // namespace

common::Result<std::unique_ptr<ArchiveReader>> ArchiveReader::Open(const std::string& path, Format format) {
  const ArchiveLib& l = lib();
  if (!l.loaded) return common::Fail(common::CliErrorType{l.loadError});
  struct archive* a = l.archive_read_new();
  if (!a) return common::Fail(common::CliErrorType{"cannot allocate an archive reader"});
  if (format == Format::Zip) {
    l.archive_read_support_format_zip_seekable(a);
  } else {
    l.archive_read_support_format_tar(a);
    l.archive_read_support_filter_gzip(a);
  }
  if (l.archive_read_open_filename(a, path.c_str(), 64 * 1024) != ARCHIVE_OK) {
    std::string why = errorOf(a);
    l.archive_read_free(a);
    return common::Fail(common::CliErrorType{why});
  }
  return std::unique_ptr<ArchiveReader>(new ArchiveReader(a));
}

ArchiveReader::~ArchiveReader() {
  if (handle_) lib().archive_read_free(as(handle_));
}

common::Result<std::optional<ArchiveReader::Entry>> ArchiveReader::Next() {
  const ArchiveLib& l = lib();
  struct archive_entry* e = nullptr;
  int r = l.archive_read_next_header(as(handle_), &e);
  if (r == ARCHIVE_EOF) return std::optional<Entry>{};
  if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return common::Fail(common::CliErrorType{errorOf(as(handle_))});
  Entry entry;
  const char* name = l.archive_entry_pathname(e);
  entry.name = name ? name : "";
  entry.size = l.archive_entry_size_is_set(e) ? l.archive_entry_size(e) : 0;
  switch (l.archive_entry_filetype(e)) {
    case AE_IFREG:
      entry.type = Entry::Type::File;
      break;
    case AE_IFDIR:
      entry.type = Entry::Type::Folder;
      break;
    case AE_IFLNK:
      entry.type = Entry::Type::Link;
      break;
    default:
      entry.type = Entry::Type::Other;
  }
  // Some zip writers mark folders only by the trailing slash.
  if (entry.type == Entry::Type::File && !entry.name.empty() && entry.name.back() == '/') {
    entry.type = Entry::Type::Folder;
  }
  return std::optional<Entry>(std::move(entry));
}

common::Result<std::size_t> ArchiveReader::Read(char* buffer, std::size_t n) {
  la_ssize_t got = lib().archive_read_data(as(handle_), buffer, n);
  if (got < 0) return common::Fail(common::CliErrorType{errorOf(as(handle_))});
  return static_cast<std::size_t>(got);
}

common::Result<void> WriteArchive(const std::string& path, ArchiveReader::Format format,
                                  const std::vector<ArchiveItem>& items) {
  const ArchiveLib& l = lib();
  if (!l.loaded) return common::Fail(common::CliErrorType{l.loadError});
  struct archive* a = l.archive_write_new();
  if (format == ArchiveReader::Format::Zip) {
    l.archive_write_set_format_zip(a);
  } else {
    l.archive_write_set_format_pax_restricted(a);
    l.archive_write_add_filter_gzip(a);
  }
  auto fail = [&](struct archive* arc) {
    std::string why = errorOf(arc);
    l.archive_write_free(arc);
    return common::Fail(common::CliErrorType{why});
  };
  if (l.archive_write_open_filename(a, path.c_str()) != ARCHIVE_OK) return fail(a);
  for (const auto& item : items) {
    struct archive_entry* e = l.archive_entry_new();
    l.archive_entry_set_pathname(e, item.name.c_str());
    bool folder = !item.name.empty() && item.name.back() == '/';
    if (item.link) {
      l.archive_entry_set_filetype(e, AE_IFLNK);
      l.archive_entry_set_symlink(e, item.target.c_str());
      l.archive_entry_set_size(e, 0);
    } else if (folder) {
      l.archive_entry_set_filetype(e, AE_IFDIR);
      l.archive_entry_set_size(e, 0);
    } else {
      l.archive_entry_set_filetype(e, AE_IFREG);
      l.archive_entry_set_size(e, item.declaredSize >= 0 ? item.declaredSize
                                                          : static_cast<la_int64_t>(item.content.size()));
    }
    l.archive_entry_set_perm(e, folder ? 0700 : 0600);
    int r = l.archive_write_header(a, e);
    l.archive_entry_free(e);
    if (r != ARCHIVE_OK) return fail(a);
    if (!item.link && !folder && !item.content.empty() &&
        l.archive_write_data(a, item.content.data(), item.content.size()) < 0) {
      return fail(a);
    }
    l.archive_write_finish_entry(a);
  }
  if (l.archive_write_close(a) != ARCHIVE_OK) return fail(a);
  l.archive_write_free(a);
  return {};
}

common::Result<std::unique_ptr<ZipWriter>> ZipWriter::Open(int fd) {
  const ArchiveLib& l = lib();
  if (!l.loaded) return common::Fail(common::CliErrorType{l.loadError});
  struct archive* a = l.archive_write_new();
  l.archive_write_set_format_zip(a);
  l.archive_write_zip_set_compression_deflate(a);
  if (l.archive_write_open_fd(a, fd) != ARCHIVE_OK) {
    std::string why = errorOf(a);
    l.archive_write_free(a);
    return common::Fail(common::CliErrorType{why});
  }
  return std::unique_ptr<ZipWriter>(new ZipWriter(a));
}

ZipWriter::~ZipWriter() {
  if (handle_) lib().archive_write_free(static_cast<struct archive*>(handle_));
}

common::Result<void> ZipWriter::Add(const std::string& name, int fd, std::int64_t size, std::int64_t mtime,
                                    unsigned mode) {
  const ArchiveLib& l = lib();
  auto* a = static_cast<struct archive*>(handle_);
  struct archive_entry* e = l.archive_entry_new();
  l.archive_entry_set_pathname(e, name.c_str());
  l.archive_entry_set_filetype(e, AE_IFREG);
  l.archive_entry_set_size(e, size);
  l.archive_entry_set_perm(e, mode & 07777);
  l.archive_entry_set_mtime(e, mtime, 0);
  const int r = l.archive_write_header(a, e);
  l.archive_entry_free(e);
  if (r != ARCHIVE_OK) return common::Fail(common::CliErrorType{errorOf(a)});
  std::vector<char> buf(1 << 16);
  for (std::int64_t left = size; left > 0;) {
    const ssize_t n = ::read(fd, buf.data(), std::min<std::int64_t>(left, std::int64_t(buf.size())));
    if (n <= 0) return common::Fail(common::CliErrorType{"read of " + name + " stopped early"});
    if (l.archive_write_data(a, buf.data(), size_t(n)) < 0) return common::Fail(common::CliErrorType{errorOf(a)});
    left -= n;
  }
  if (l.archive_write_finish_entry(a) != ARCHIVE_OK) return common::Fail(common::CliErrorType{errorOf(a)});
  return {};
}

common::Result<void> ZipWriter::Close() {
  auto* a = static_cast<struct archive*>(handle_);
  const int r = lib().archive_write_close(a);
  std::string why = r == ARCHIVE_OK ? "" : errorOf(a);
  lib().archive_write_free(a);
  handle_ = nullptr;
  if (r != ARCHIVE_OK) return common::Fail(common::CliErrorType{why});
  return {};
}

}  // namespace orvex::resource
