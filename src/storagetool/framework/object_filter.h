// Which objects of a listing a run acts on: -include and -exclude name
// patterns, and -timeRange on the last-modified time.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <re2/re2.h>

#include "common/errors.h"

namespace orvex::storagetool::framework {

struct FilterArgs {
  std::vector<std::string> includes, excludes;
  std::string timeRange;
};

class ObjectFilter {
 public:
  // The three checks below in turn; the first failure (InvalidArgsError
  // with its text) ends them.
  static common::Result<ObjectFilter> From(const FilterArgs& args);

  // Compile -include / -exclude; a bad one is "Error: The include pattern
  // [%s] is not well-formed, %s" (exclude alike).
  common::Result<> includes(const std::vector<std::string>& patterns);
  common::Result<> excludes(const std::vector<std::string>& patterns);
  // Reads -timeRange "time1-time2" ("*" open) into gt and lt.
  common::Result<> timeRange(std::string_view timeRange);

  // No include pattern, or one matches.
  bool matchInclude(std::string_view path) const;
  // An exclude pattern matches.
  bool matchExclude(std::string_view path) const;
  // Within [gt, lt] (whole Unix seconds), or no time range.
  bool matchLastModifiedTime(int64_t unixSeconds) const;
  // The object is excluded, not included or outside the time range: it is
  // left out.
  bool ifNotMatchDownload(std::string_view key, int64_t lastModified) const;

  bool hasTimeRange() const { return hasTimeRange_; }
  int64_t gt = 0, lt = std::numeric_limits<int64_t>::max();

 private:
  static common::Result<> compile(const std::vector<std::string>& patterns,
                                  std::vector<std::shared_ptr<const re2::RE2>>& out, const char* kind);

  std::vector<std::shared_ptr<const re2::RE2>> includes_, excludes_;
  bool hasTimeRange_ = false;
};

}  // namespace orvex::storagetool::framework
