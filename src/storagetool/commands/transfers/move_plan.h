// The planning of mv: its refusals, where each object goes, how much of
// the progress bar it is worth, and when a copy may be taken back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/errors.h"

namespace orvex::storagetool::commands::transfers {

// "?versionId=" and the id, or nothing; it follows the source key in every
// line and record.
std::string versionSuffix(const std::string& versionId);

// -j and -p above 10: InvalidArgsError with "Error: The max jobs for move
// is 10" / "Error: The max parallel for move is 10".
common::Result<> checkMoveLimits(int jobs, int parallel);

// The destination of a single object: a key that is empty or ends with
// "/" gets the last element of the source key.
std::string singleMoveDestination(const std::string& sourceKey, const std::string& destinationKey);

// A move of the current version onto its own key would delete the only
// copy; a move of another version onto it restores that version.
bool movesOntoItself(const std::string& sourceBucket, const std::string& sourceKey, const std::string& versionId,
                     const std::string& destinationBucket, const std::string& destinationKey);

// With -r in one bucket, either URL text holds the other.
bool urlsNested(const std::string& sourceBucket, const std::string& destinationBucket, const std::string& sourceUrl,
                const std::string& destinationUrl);

// The new name of a folder renamed in a file-system bucket: without -flat
// the destination folder and the source folder's last element; with -flat
// the destination key itself. Nothing for -flat into an empty key, which
// moves object by object.
std::optional<std::string> renameFolderTarget(const std::string& sourceKey, const std::string& destinationKey,
                                              bool flat);

// The destination of one listed key of a folder move; nothing when the key
// is skipped (the source folder's own object under -flat, or an empty
// destination). Keys that differ only in their separators stay apart:
// s/k and s//k go to t/k and t//k.
std::optional<std::string> folderMoveDestination(const std::string& key, const std::string& relativePrefix,
                                                 const std::string& destinationPrefix, bool flat);

// What one object adds to the bar: 1, or its part count when it is copied
// in parts (from the threshold on, or from 5 GiB on). An unknown size is 1.
int64_t progressWeight(std::optional<int64_t> size, int64_t partSize, int64_t bigfileThreshold);

// After the source delete of a move failed with `status` (0: no answer):
// the copy is taken back only when this run made it and the service
// refused the delete for good (4xx); a 404 means the source is gone
// already and the copy is the only one left, a 5xx may still have deleted.
bool takeBackCopy(int status, bool copyMadeByThisRun);

}  // namespace orvex::storagetool::commands::transfers
