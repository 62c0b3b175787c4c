#include "storagetool/framework/object_filter.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/times.h"
#include "storagetool/assist/wildcards.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/i18n/error_texts.h"

namespace orvex::storagetool::framework {

namespace {

auto Invalid(std::string text) { return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(text)); }

}  // namespace

common::Result<ObjectFilter> ObjectFilter::From(const FilterArgs& args) {
  ObjectFilter f;
  if (auto r = f.includes(args.includes); !r) return common::Fail(r.error());
  if (auto r = f.excludes(args.excludes); !r) return common::Fail(r.error());
  if (auto r = f.timeRange(args.timeRange); !r) return common::Fail(r.error());
  return f;
}

common::Result<> ObjectFilter::compile(const std::vector<std::string>& patterns,
                                       std::vector<std::shared_ptr<const re2::RE2>>& out, const char* kind) {
  for (const std::string& p : patterns) {
    auto re = assist::CompileWildcardInput(p);
    if (!re) return Invalid(texts::PatternMalformed(kind, p, re.error().Error()));
    out.push_back(*re);
  }
  return {};
}

common::Result<> ObjectFilter::includes(const std::vector<std::string>& patterns) {
  return compile(patterns, includes_, "include");
}

common::Result<> ObjectFilter::excludes(const std::vector<std::string>& patterns) {
  return compile(patterns, excludes_, "exclude");
}

common::Result<> ObjectFilter::timeRange(std::string_view range) {
  hasTimeRange_ = !range.empty();
  if (range.empty()) return {};
  const auto parts = common::Split(range, '-');
  if (parts.size() != 2) return Invalid(texts::TimeRangeNotTwo(range));
  auto start = assist::Str2Timestamp(parts[0], 0);
  auto end = start ? assist::Str2Timestamp(parts[1], std::numeric_limits<int64_t>::max()) : start;
  if (!start || !end) {
    const auto& err = !start ? start.error() : end.error();
    return Invalid(texts::TimeRangeMalformed(range, err.Error()));
  }
  gt = *start;
  lt = *end;
  if (lt < gt) return Invalid(texts::TimeRangeReversed(range));
  return {};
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

}  // namespace orvex::storagetool::framework
