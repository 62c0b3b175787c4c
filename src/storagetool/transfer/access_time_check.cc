/*
 * Walks a folder depth first and stops at the first file whose access time the filter refuses. A
 * folder is put on the path stack, its names are read and each entry is judged, which leads back
 * to the folder step for subfolders. A failure is logged where it arises and handed up unchanged
 * through every level. Entries without readable information count as passed.
 */
#include "storagetool/transfer/access_time_check.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include <fmt/format.h>

#include "storagetool/assist/files.h"
#include "storagetool/assist/paths.h"
#include "storagetool/transfer/dir_names.h"

namespace orvex::storagetool::transfer {

namespace {

// The detail goes to the log only; the returned error carries the bare message.
TransferError logged(const Sink& sink, const std::string& message, const std::string& detail = "") {
  sink.doLog(Level::ERROR, detail.empty() ? message : message + ", " + detail);
  return TransferError::Plain(message);
}

class AccessTimeWalk {
 public:
  AccessTimeWalk(const Sink& sink, bool followLinks, const FolderFilters& filters)
      : sink_(sink), followLinks_(followLinks), filters_(filters) {}

  Result<> folder(const std::string& dir) {
    std::string real = assist::NormalizeFilePath(dir);
    if (auto resolved = assist::GetRealPath(dir); resolved) real = resolved->path;
    // Holds just the folders now being walked, outermost first. Popping afterwards lets two
    // sibling links lead to the same folder, which is then walked twice and is no cycle.
    onPath_.push_back(real);
    auto checked = entries(dir);
    onPath_.pop_back();
    return checked;
  }

 private:
  Result<> entries(const std::string& dir) {
    auto names = readDirNames(sink_, dir);
    if (!names) return {};  // a folder that cannot be read is not examined
    // Makes the file reported first independent of the order in which the names were read.
    std::sort(names->begin(), names->end());
    for (const std::string& name : *names) {
      if (auto checked = one(dir + "/" + name); !checked) return checked;
    }
    return {};
  }

  Result<> one(const std::string& path) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) return {};  // a path without information is passed over
    std::string judged = path;
    if (S_ISLNK(st.st_mode)) {
      if (followLinks_) {
        auto resolved = assist::GetRealPath(path);
        if (!resolved)
          return Fail(logged(sink_, fmt::format("get symbolic-link file [{}] real path failed", path),
                             resolved.error().errMessage));
        // Overwrites the link's own data, so that the folder test and the access time below are
        // the target's.
        if (::stat(resolved->path.c_str(), &st) != 0) return {};
        if (S_ISDIR(st.st_mode)) {
          // With /a/b/l pointing to /a, the stack is [/a, /a/b] and already holds the target;
          // walking on would never end.
          if (std::find(onPath_.begin(), onPath_.end(), resolved->path) != onPath_.end())
            return Fail(
                logged(sink_, fmt::format("the symbolic-link folder [{}] --> [{}] result in a circle with folder [{}]",
                                          path, resolved->path, onPath_.front())));
          return folder(resolved->path);
        }
        judged = resolved->path;
      } else if (struct stat target{}; ::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
        // Without followLinks, a link to a file or to nothing gets past this branch and is judged
        // by the access time of the link itself.
        return {};  // counts as a folder, which passes
      }
    }
    if (S_ISDIR(st.st_mode)) return folder(path);
    if (!filters_.times || filters_.times(assist::GetFileAccessTime(st))) return {};
    return Fail(logged(sink_, "file access time not match time range",
                       fmt::format("file [{}] access time [{}] not in range [{}]", judged, formatAccessTime(st.st_atim),
                                   filters_.timeRange)));
  }

  // The sink and the filters are only referenced, so both must outlive the walk.
  const Sink& sink_;
  const bool followLinks_;
  const FolderFilters& filters_;
  std::vector<std::string> onPath_;
};

}  // namespace

std::string formatAccessTime(const struct timespec& t) {
  std::tm utc{};
  const time_t seconds = t.tv_sec;
  ::gmtime_r(&seconds, &utc);
  char day[32];
  std::strftime(day, sizeof day, "%Y-%m-%d %H:%M:%S", &utc);
  std::string text = day;
  if (t.tv_nsec > 0) {
    // Padding to nine digits keeps the place value: 5 ns gives .000000005 and 500000000 ns gives
    // .5. Some digit is not zero here, so the trimming stops before the text is empty.
    std::string fraction = fmt::format("{:09d}", t.tv_nsec);
    while (fraction.ends_with("0")) fraction.pop_back();
    text += "." + fraction;
  }
  return text + " +0000 UTC";
}

Result<> walkAndCheckFileAccessTimes(const Sink& sink, const std::string& root, bool followLinks,
                                     const FolderFilters& filters) {
  return AccessTimeWalk(sink, followLinks, filters).folder(root);
}

}  // namespace orvex::storagetool::transfer
