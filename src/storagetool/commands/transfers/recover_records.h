// The failed tasks of an earlier run as its failed report holds them: one
// record per line, escaped, with the route between the size and the fixed
// trailing fields.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvex::storagetool::commands::transfers {

struct RecoveredTask {
  int mode = 0;  // 0 upload, 1 download, 2 copy
  std::string local;                        // the file of an upload or download
  std::string bucket, key, versionId;       // the object written (upload) or read
  std::string dstBucket, dstKey;            // of a copy
};

// One report line: the time stamp, a blank and the escaped record
// "size, source --> destination, <trailing fields>". Nothing for lines that
// are no failure record (start, titles, counts) or whose URLs are not
// well-formed. A source key is split at its last "?versionId=" unless that
// stands first; an upload key never is.
std::optional<RecoveredTask> parseFailedRecord(std::string_view line);

// Whether a report line is a record at all: a time stamp ending "Z", a
// blank and a message.
bool isReportRecord(std::string_view line);

// The size and route ("size, source --> destination") of a line that is a
// failure record, whether or not parseFailedRecord can take it up; nothing
// for start, title and count lines.
std::optional<std::string> failureRecordRoute(std::string_view line);

// What a copy of `size` bytes counts on the recovery bar when it shows
// units: 1, or from the multipart threshold (or 5 GiB) on the number of
// parts the copy engine cuts it into (`partSize` 0 or less: chosen by size,
// as the engine does).
int64_t copyUnits(int64_t size, int64_t threshold, int64_t partSize);

}  // namespace orvex::storagetool::commands::transfers
