/*
 * Turns lines of a failure report back into the transfers they name. A line is cut after its time
 * stamp, unescaped, and split into size, route and trailing fields by searching for fixed
 * separators, so the record layout and these searches have to change together. The arrows in the
 * route then tell uploads, downloads and copies apart. A line that does not fit gives an empty
 * optional.
 */
#include "storagetool/commands/transfers/recover_records.h"

#include <array>

#include "storagetool/framework/recorder.h"
#include "storagetool/transfer/part_plan.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

namespace {

constexpr std::string_view kArrow = " --> ";
constexpr std::string_view kCloud = "vlt://";

// Where the trailing fields begin: the first of their fixed openings.
size_t trailingStart(std::string_view record, size_t from) {
  static constexpr std::array<std::string_view, 3> kOpenings = {", cost [", ", n/a, n/a, ", ", n/a, status ["};
  // npos is the largest size_t, so an opening that is not found cannot win over one that is; with
  // none found, npos is returned.
  size_t best = std::string_view::npos;
  for (std::string_view opening : kOpenings) best = std::min(best, record.find(opening, from));
  return best;
}

bool splitCloud(std::string_view url, std::string& bucket, std::string& key) {
  if (!url.starts_with(kCloud)) return false;
  url.remove_prefix(kCloud.size());
  const size_t slash = url.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 >= url.size()) return false;
  bucket = std::string(url.substr(0, slash));
  key = std::string(url.substr(slash + 1));
  return true;
}

void splitVersion(std::string& key, std::string& versionId) {
  // The last marker counts, and 11 is its length: a?versionId=7 becomes key a and version 7. A
  // marker at position 0 would leave no key, so the text is then kept whole.
  const size_t at = key.rfind("?versionId=");
  if (at == std::string::npos || at == 0) return;
  versionId = key.substr(at + 11);
  key.resize(at);
}

}  // namespace

bool isReportRecord(std::string_view line) { return line.find("Z ") != std::string_view::npos; }

std::optional<std::string> failureRecordRoute(std::string_view line) {
  const size_t stamp = line.find("Z ");
  if (stamp == std::string_view::npos) return std::nullopt;
  const std::string record = UnescapeReportRecord(line.substr(stamp + 2));
  const size_t sizeEnd = record.find(", ");
  if (sizeEnd == std::string::npos) return std::nullopt;
  const size_t routeEnd = trailingStart(record, sizeEnd + 2);
  // A missing arrow gives npos, which is never below routeEnd, so this one comparison also refuses
  // a record without an arrow.
  if (routeEnd == std::string::npos || record.find(kArrow, sizeEnd) >= routeEnd) return std::nullopt;
  // Cut from position 0, so the size field stays in front of the route.
  return record.substr(0, routeEnd);
}

std::optional<RecoveredTask> parseFailedRecord(std::string_view line) {
  const size_t stamp = line.find("Z ");
  if (stamp == std::string_view::npos) return std::nullopt;
  const std::string record = UnescapeReportRecord(line.substr(stamp + 2));
  const size_t sizeEnd = record.find(", ");
  if (sizeEnd == std::string::npos) return std::nullopt;
  const size_t routeStart = sizeEnd + 2;
  const size_t routeEnd = trailingStart(record, routeStart);
  if (routeEnd == std::string::npos) return std::nullopt;
  const std::string_view route = std::string_view(record).substr(routeStart, routeEnd - routeStart);
  RecoveredTask task;
  if (route.starts_with(kCloud)) {
    // A copy when some arrow leads to a cloud URL, else a download to the
    // absolute local path after the first arrow that leads to one.
    size_t arrow = route.find(std::string(kArrow) + std::string(kCloud));
    // Mode 1 is a download and 2 a copy; the upload branch below leaves the mode as RecoveredTask
    // sets it.
    task.mode = arrow == std::string_view::npos ? 1 : 2;
    if (task.mode == 1) arrow = route.find(std::string(kArrow) + "/");
    if (arrow == std::string_view::npos) return std::nullopt;
    if (!splitCloud(route.substr(0, arrow), task.bucket, task.key)) return std::nullopt;
    splitVersion(task.key, task.versionId);
    const std::string_view destination = route.substr(arrow + kArrow.size());
    if (task.mode == 2) {
      if (!splitCloud(destination, task.dstBucket, task.dstKey)) return std::nullopt;
    } else {
      task.local = std::string(destination);
    }
    return task;
  }
  // An upload: the local path may hold an arrow, the key follows the last
  // one that leads to a cloud URL.
  const size_t arrow = route.rfind(std::string(kArrow) + std::string(kCloud));
  if (arrow == std::string_view::npos || arrow == 0) return std::nullopt;
  task.local = std::string(route.substr(0, arrow));
  if (!splitCloud(route.substr(arrow + kArrow.size()), task.bucket, task.key)) return std::nullopt;
  return task;
}

int64_t copyUnits(int64_t size, int64_t threshold, int64_t partSize) {
  return transfer::copyBarUnits(size, threshold, partSize);
}

}  // namespace orvex::storagetool::commands::transfers
