/*
 * Wraps libarchive behind a small reader and writer for zip and tar.gz. Library calls go through
 * the table that lib() returns, so Open and WriteArchive check that it was loaded before they use
 * it. A reader owns one archive handle: Open creates it, Next moves to an entry, Read then drains
 * that entry's data, and the destructor releases it. Failures come back as plain errors with the
 * library's text.
 */
#include "resource/archive_reader.h"

#include <vector>

#include "util/archive_lib.h"

namespace orvex::resource {

namespace {

const util::ArchiveLib& lib() { return util::ArchiveRoutines(); }

std::string errorOf(struct archive* a) { return util::ArchiveErrorText(a); }

// The header keeps the handle as void*, so its users need no libarchive types; this casts it back.
struct archive* as(void* h) { return static_cast<struct archive*>(h); }

}  // namespace

common::Result<std::unique_ptr<ArchiveReader>> ArchiveReader::Open(const std::string& path, Format format) {
  const util::ArchiveLib& l = lib();
  if (!l.loaded) return common::Fail(common::CliErrorType{l.loadError});
  struct archive* a = l.archive_read_new();
  if (!a) return common::Fail(common::CliErrorType{"cannot allocate an archive reader"});
  if (format == Format::Zip) {
    l.archive_read_support_format_zip_seekable(a);
  } else {
    l.archive_read_support_format_tar(a);
    // Tar is the format and gzip a filter around it, so both have to be enabled.
    l.archive_read_support_filter_gzip(a);
  }
  if (l.archive_read_open_filename(a, path.c_str(), 64 * 1024) != ARCHIVE_OK) {
    // The text belongs to the archive object and must be copied before the handle is freed.
    std::string why = errorOf(a);
    l.archive_read_free(a);
    return common::Fail(common::CliErrorType{why});
  }
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<ArchiveReader>(new ArchiveReader(a));
}

ArchiveReader::~ArchiveReader() {
  if (handle_) lib().archive_read_free(as(handle_));
}

common::Result<std::optional<ArchiveReader::Entry>> ArchiveReader::Next() {
  const util::ArchiveLib& l = lib();
  struct archive_entry* e = nullptr;
  int r = l.archive_read_next_header(as(handle_), &e);
  if (r == ARCHIVE_EOF) return std::optional<Entry>{};
  // ARCHIVE_WARN still delivers a usable entry and is let through; other codes end the reading
  // with an error.
  if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return common::Fail(common::CliErrorType{errorOf(as(handle_))});
  Entry entry;
  const char* name = l.archive_entry_pathname(e);
  // libarchive can return a null path, which must not reach std::string; such an entry gets an
  // empty name.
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
  // Tested while the count is still signed: a negative code cast to size_t would look like a huge
  // length.
  if (got < 0) return common::Fail(common::CliErrorType{errorOf(as(handle_))});
  return static_cast<std::size_t>(got);
}

common::Result<void> WriteArchive(const std::string& path, ArchiveReader::Format format,
                                  const std::vector<ArchiveItem>& items) {
  const util::ArchiveLib& l = lib();
  if (!l.loaded) return common::Fail(common::CliErrorType{l.loadError});
  struct archive* a = l.archive_write_new();
  if (format == ArchiveReader::Format::Zip) {
    l.archive_write_set_format_zip(a);
  } else {
    l.archive_write_set_format_pax_restricted(a);
    l.archive_write_add_filter_gzip(a);
  }
  // Copies the error text, then frees the writer, so a failing path needs no cleanup of its own.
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
    // The link flag is tested before the trailing slash, so a link whose name ends in "/" is still
    // stored as a link.
    if (item.link) {
      l.archive_entry_set_filetype(e, AE_IFLNK);
      l.archive_entry_set_symlink(e, item.target.c_str());
      l.archive_entry_set_size(e, 0);
    } else if (folder) {
      l.archive_entry_set_filetype(e, AE_IFDIR);
      l.archive_entry_set_size(e, 0);
    } else {
      l.archive_entry_set_filetype(e, AE_IFREG);
      // With content "abc" the header says 3, but with declaredSize 10 it says 10, which lets a
      // test declare a size that differs from the data.
      l.archive_entry_set_size(e, item.declaredSize >= 0 ? item.declaredSize
                                                          : static_cast<la_int64_t>(item.content.size()));
    }
    l.archive_entry_set_perm(e, folder ? 0700 : 0600);
    int r = l.archive_write_header(a, e);
    // Freed before the result is checked, so the entry is released on both paths.
    l.archive_entry_free(e);
    if (r != ARCHIVE_OK) return fail(a);
    if (!item.link && !folder && !item.content.empty() &&
        l.archive_write_data(a, item.content.data(), item.content.size()) < 0) {
      return fail(a);
    }
    l.archive_write_finish_entry(a);
  }
  // Closing writes out what is still buffered, so a late write error shows up here and is reported
  // before the handle is freed.
  if (l.archive_write_close(a) != ARCHIVE_OK) return fail(a);
  l.archive_write_free(a);
  return {};
}

}  // namespace orvex::resource
