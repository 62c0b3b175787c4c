#include "storagetool/command/object_filter.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/times.h"
#include "storagetool/assist/wildcards.h"
#include "storagetool/command/console.h"

namespace orvex::storagetool::command {

std::optional<ObjectFilter> ObjectFilter::Of(const FilterArgs& args) {
  ObjectFilter f;
  if (!f.checkInclude(args.includes) || !f.checkExclude(args.excludes) || !f.checkTimeRange(args.timeRange)) {
    return std::nullopt;
  }
  return f;
}

bool ObjectFilter::compile(const std::vector<std::string>& patterns,
                           std::vector<std::shared_ptr<const re2::RE2>>& out, const char* kind) {
  for (const std::string& p : patterns) {
    auto re = assist::CompileWildcardInput(p);
    if (!re) {
      printLine(fmt::format("Error: The {} pattern [{}] is not well-formed, {}", kind, p, re.error().Error()));
      return false;
    }
    out.push_back(*re);
  }
  return true;
}

bool ObjectFilter::checkInclude(const std::vector<std::string>& patterns) {
  return compile(patterns, includes_, "include");
}

bool ObjectFilter::checkExclude(const std::vector<std::string>& patterns) {
  return compile(patterns, excludes_, "exclude");
}

bool ObjectFilter::checkTimeRange(std::string_view timeRange) {
  hasTimeRange_ = !timeRange.empty();
  if (timeRange.empty()) return true;
  const auto parts = common::Split(timeRange, '-');
  if (parts.size() != 2) {
    printLine(fmt::format("Error: The timeRange pattern [{}] is not well-formed, must be time1-time2", timeRange));
    return false;
  }
  auto start = assist::Str2Timestamp(parts[0], 0);
  auto end = start ? assist::Str2Timestamp(parts[1], std::numeric_limits<int64_t>::max()) : start;
  if (!start || !end) {
    const auto& err = !start ? start.error() : end.error();
    printLine(fmt::format("Error: The timeRange pattern [{}] is not well-formed, {}", timeRange, err.Error()));
    return false;
  }
  gt = *start;
  lt = *end;
  if (lt < gt) {
    printLine(fmt::format("Error: The timeRange pattern [{}] is not well-formed, start time greater than end time.",
                          timeRange));
    return false;
  }
  return true;
}

bool ObjectFilter::matchInclude(std::string_view path) const {
  if (includes_.empty()) return true;
  for (const auto& re : includes_) {
    if (re2::RE2::FullMatch(path, *re)) return true;
  }
  return false;
}

bool ObjectFilter::matchExclude(std::string_view path) const {
  for (const auto& re : excludes_) {
    if (re2::RE2::FullMatch(path, *re)) return true;
  }
  return false;
}

bool ObjectFilter::matchLastModifiedTime(int64_t unixSeconds) const {
  if (!hasTimeRange_) return true;
  return unixSeconds >= gt && unixSeconds <= lt;
}

bool ObjectFilter::ifNotMatchDownload(std::string_view key, int64_t lastModified) const {
  return matchExclude(key) || !matchInclude(key) || !matchLastModifiedTime(lastModified);
}

}  // namespace orvex::storagetool::command
