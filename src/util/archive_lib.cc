/*
 * Fills one process-wide table of libarchive function pointers at run time. Callers must see
 * `loaded` true before they use a pointer from it, ArchiveErrorText() included.
 */
#include "util/archive_lib.h"

#include <dlfcn.h>

#include <mutex>
#include <type_traits>

namespace orvex::util {

const ArchiveLib& ArchiveRoutines() {
  static ArchiveLib l;
  static std::once_flag once;
  // Threads that arrive together wait for one load. A failed load counts as done, so it is not
  // tried again in this process.
  std::call_once(once, [] {
    // RTLD_NOW makes unresolved symbols fail here instead of in a later call. The handle is never
    // closed, because the pointers must stay valid until the process ends.
    void* h = dlopen("libarchive.so.13", RTLD_NOW | RTLD_LOCAL);
    if (!h) {
      const char* why = dlerror();
      // dlerror() may return null, which must not be added to a string.
      l.loadError = std::string("cannot load libarchive: ") + (why ? why : "unknown error");
      return;
    }
    bool ok = true;
    auto bind = [&](auto& fn, const char* name) {
      // The cast takes its type from the field, which the header declares from the library's own
      // prototype.
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(h, name));
      if (!fn) ok = false;
    };
// The list must match the fields of ArchiveLib. A routine declared there but not bound here would
// stay null while `loaded` is true.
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
    ORVEX_BIND(archive_write_open2)
    ORVEX_BIND(archive_write_set_bytes_in_last_block)
    ORVEX_BIND(archive_write_set_options)
    ORVEX_BIND(archive_write_zip_set_compression_deflate)
    ORVEX_BIND(archive_write_header)
    ORVEX_BIND(archive_write_data)
    ORVEX_BIND(archive_write_finish_entry)
    ORVEX_BIND(archive_write_close)
    ORVEX_BIND(archive_write_free)
    ORVEX_BIND(archive_entry_new)
    ORVEX_BIND(archive_entry_free)
    ORVEX_BIND(archive_entry_set_pathname)
    ORVEX_BIND(archive_entry_set_pathname_utf8)
    ORVEX_BIND(archive_entry_set_size)
    ORVEX_BIND(archive_entry_set_filetype)
    ORVEX_BIND(archive_entry_set_perm)
    ORVEX_BIND(archive_entry_set_symlink)
    ORVEX_BIND(archive_entry_set_mtime)
#undef ORVEX_BIND
    if (!ok) {
      // Pointers already found stay set, but `loaded` remains false, so the table counts as
      // unusable as a whole.
      l.loadError = "cannot load libarchive: a routine is missing";
      return;
    }
    l.loaded = true;
  });
  return l;
}

std::string ArchiveErrorText(struct archive* a) {
  const char* why = ArchiveRoutines().archive_error_string(a);
  // The library returns null when no error text is set on `a`.
  return why ? why : "unknown archive error";
}

}  // namespace orvex::util
