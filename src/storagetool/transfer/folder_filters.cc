/*
 * Decides which entries a folder transfer takes, combining optional name and time tests with a
 * question per object; a missing test passes, while a missing asker refuses.
 */
#include "storagetool/transfer/folder_filters.h"

namespace orvex::storagetool::transfer {

namespace {

bool pass(const std::function<bool(std::string_view)>& test, std::string_view value) { return !test || test(value); }

}  // namespace

bool FolderFilters::takesObject(std::string_view key, int64_t lastModified) const {
  // Folder objects return before both tests, so "a/" passes even when its time is out of range.
  if (key.ends_with("/") && !matchFolder) return true;
  return pass(names, key) && (!times || times(lastModified));
}

bool FolderFilters::takesLocal(std::string_view path, int64_t seconds, bool folder) const {
  if ((!folder || matchFolder) && !pass(names, path)) return false;
  return !times || times(seconds);
}

bool FolderFilters::confirmed(const std::string& prompt) const {
  if (force) return true;
  return ask && ask(prompt);
}

int64_t unixSecondsOf(vltclient::TimePoint t) { return vltclient::UnixSeconds(t); }

}  // namespace orvex::storagetool::transfer
