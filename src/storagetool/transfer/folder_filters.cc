#include "storagetool/transfer/folder_filters.h"

#include "storagetool/command/console.h"
#include "storagetool/command/recursive_command.h"

namespace orvex::storagetool::transfer {

namespace {

bool pass(const std::function<bool(std::string_view)>& test, std::string_view value) { return !test || test(value); }

}  // namespace

bool FolderFilters::takesObject(std::string_view key, int64_t lastModified) const {
  if (key.ends_with("/") && !matchFolder) return true;
  return pass(names, key) && (!times || times(lastModified));
}

bool FolderFilters::takesLocal(std::string_view path, int64_t seconds, bool folder) const {
  if ((!folder || matchFolder) && !pass(names, path)) return false;
  return !times || times(seconds);
}

bool FolderFilters::confirmed(const std::string& prompt) const {
  if (force) return true;
  return ask ? ask(prompt) : command::confirm(prompt);
}

int64_t unixSecondsOf(vltclient::TimePoint t) { return vltclient::UnixSeconds(t); }

FolderFilters filtersOf(const command::RecursiveCommand& command) {
  FolderFilters filters;
  filters.force = command.force;
  filters.matchFolder = command.matchFolder;
  filters.accessTime = command.at;
  filters.timeRange = command.timeRange;
  filters.names = [&command](std::string_view name) { return !command.matchExclude(name) && command.matchInclude(name); };
  filters.times = [&command](int64_t seconds) { return command.matchLastModifiedTime(seconds); };
  return filters;
}

}  // namespace orvex::storagetool::transfer
