// What a folder transfer takes of its objects: the command's name and time
// filters, and a question per object unless forced.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "vltclient/encoding.h"

namespace orvex::storagetool::transfer {

struct FolderFilters {
  bool force = true;         // -f: no question per object
  bool matchFolder = false;  // -mf: folders are filtered by name like files
  bool accessTime = false;   // -at: uploads test a file's access time
  // True when a name passes (not excluded, included); empty passes all.
  std::function<bool(std::string_view name)> names;
  // True when a time (whole Unix seconds) is in range; empty passes all.
  std::function<bool(int64_t unixSeconds)> times;
  // The -timeRange text, for messages; empty when no range is set.
  std::string timeRange;
  // Asks the user, true goes on; empty: no one to ask, nothing goes on.
  std::function<bool(std::string_view prompt)> ask;

  // Whether an object of the storage passes: a folder object always unless
  // -mf, then by name and time like a file.
  bool takesObject(std::string_view key, int64_t lastModified) const;
  // Whether a local entry passes: a file by name and time, a folder by time
  // and, with -mf, by name.
  bool takesLocal(std::string_view path, int64_t seconds, bool folder) const;
  // True with -f, else the answer to `prompt`.
  bool confirmed(const std::string& prompt) const;
};

// Whole Unix seconds of a listed time.
int64_t unixSecondsOf(vltclient::TimePoint t);

}  // namespace orvex::storagetool::transfer
