/*
 * Makes the decisions of a move from plain values: which limits and targets are refused, which key
 * an object or folder gets, how much it weighs in the progress bar and whether a failed move
 * undoes its copy. The functions share no state. The one order that matters is that
 * movesOntoItself compares final keys, so a single object's destination has to go through
 * singleMoveDestination first.
 */
#include "storagetool/commands/transfers/move_plan.h"

#include <algorithm>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/commands/transfers/transfer_args.h"
#include "storagetool/transfer/folder_copy.h"
#include "storagetool/transfer/part_plan.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

std::string versionSuffix(const std::string& versionId) {
  return versionId.empty() ? "" : "?versionId=" + versionId;
}

// Exactly 10 passes. When both values are too high only the jobs error is reported, because it is
// tested first.
common::Result<> checkMoveLimits(int jobs, int parallel) {
  constexpr int kMost = 10;
  if (jobs > kMost) return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::MaxMoveJobs(kMost)));
  if (parallel > kMost) {
    return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::MaxMoveParallel(kMost)));
  }
  return {};
}

std::string singleMoveDestination(const std::string& sourceKey, const std::string& destinationKey) {
  // "dir" without a slash counts as an object name, so x/a.txt goes to "dir" and not to
  // "dir/a.txt".
  if (destinationKey.empty() || destinationKey.back() == '/') return destinationKey + lastSegment(sourceKey);
  return destinationKey;
}

bool movesOntoItself(const std::string& sourceBucket, const std::string& sourceKey, const std::string& versionId,
                     const std::string& destinationBucket, const std::string& destinationKey) {
  return versionId.empty() && sourceBucket == destinationBucket && sourceKey == destinationKey;
}

bool urlsNested(const std::string& sourceBucket, const std::string& destinationBucket, const std::string& sourceUrl,
                const std::string& destinationUrl) {
  return sourceBucket == destinationBucket &&
         (sourceUrl.find(destinationUrl) != std::string::npos || destinationUrl.find(sourceUrl) != std::string::npos);
}

std::optional<std::string> renameFolderTarget(const std::string& sourceKey, const std::string& destinationKey,
                                              bool flat) {
  if (flat) {
    if (destinationKey.empty()) return std::nullopt;
    return destinationKey;
  }
  const std::string name = lastSegment(sourceKey);
  if (destinationKey.empty()) return name;
  // The slash is added only when it is missing, so a/src goes to x/src for both "x" and "x/".
  return (destinationKey.back() == '/' ? destinationKey : destinationKey + "/") + name;
}

std::optional<std::string> folderMoveDestination(const std::string& key, const std::string& relativePrefix,
                                                 const std::string& destinationPrefix, bool flat) {
  // With -flat the source folder's own key has nothing left once the prefix is cut off.
  if (flat && !relativePrefix.empty() && key == relativePrefix) return std::nullopt;
  // A move deletes its sources: s/k and s//k must never land on one key.
  std::string to = transfer::getCopyTaskParams(key, destinationPrefix, relativePrefix, true);
  if (to.empty()) return std::nullopt;
  return to;
}

int64_t progressWeight(std::optional<int64_t> size, int64_t partSize, int64_t bigfileThreshold) {
  // Parts count as soon as the size reaches either limit; the test is "less than", so a size equal
  // to the threshold is already weighed by parts.
  if (!size || (*size < bigfileThreshold && *size < transfer::kMaxPartSize)) return 1;
  const int64_t part = transfer::MultipartPartSize(*size, partSize);
  // Rounds up: 51 MiB in parts of 10 MiB gives 6. The lower bound of 1 covers size 0 with
  // threshold 0, where the division gives 0.
  return part <= 0 ? 1 : std::max<int64_t>(1, (*size + part - 1) / part);
}

bool takeBackCopy(int status, bool copyMadeByThisRun) {
  // A status of 0 or a 3xx fails the range test, so the copy stays.
  return copyMadeByThisRun && status >= 400 && status < 500 && status != 404;
}

}  // namespace orvex::storagetool::commands::transfers
