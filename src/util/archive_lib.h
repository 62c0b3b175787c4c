// The libarchive routines the client uses, opened on first use (dlopen), so
// a run that packs or unpacks nothing never loads the library.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <string>

namespace orvex::util {

struct ArchiveLib {
  bool loaded = false;
  std::string loadError;  // why the library could not be loaded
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
  ORVEX_ARCHIVE_FN(archive_write_open2)
  ORVEX_ARCHIVE_FN(archive_write_set_bytes_in_last_block)
  ORVEX_ARCHIVE_FN(archive_write_set_options)
  ORVEX_ARCHIVE_FN(archive_write_zip_set_compression_deflate)
  ORVEX_ARCHIVE_FN(archive_write_header)
  ORVEX_ARCHIVE_FN(archive_write_data)
  ORVEX_ARCHIVE_FN(archive_write_finish_entry)
  ORVEX_ARCHIVE_FN(archive_write_close)
  ORVEX_ARCHIVE_FN(archive_write_free)
  ORVEX_ARCHIVE_FN(archive_entry_new)
  ORVEX_ARCHIVE_FN(archive_entry_free)
  ORVEX_ARCHIVE_FN(archive_entry_set_pathname)
  ORVEX_ARCHIVE_FN(archive_entry_set_pathname_utf8)
  ORVEX_ARCHIVE_FN(archive_entry_set_size)
  ORVEX_ARCHIVE_FN(archive_entry_set_filetype)
  ORVEX_ARCHIVE_FN(archive_entry_set_perm)
  ORVEX_ARCHIVE_FN(archive_entry_set_symlink)
  ORVEX_ARCHIVE_FN(archive_entry_set_mtime)
#undef ORVEX_ARCHIVE_FN
};

// The routines, loaded once; `loaded` is false (and `loadError` says why)
// when the library or one of its routines is missing.
const ArchiveLib& ArchiveRoutines();

// The library's text of the last failure on `a`.
std::string ArchiveErrorText(struct archive* a);

}  // namespace orvex::util
