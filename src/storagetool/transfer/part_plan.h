// How a large transfer is cut into parts.
#pragma once

#include <cstdint>
#include <vector>

namespace orvex::storagetool::transfer {

// The protocol's largest part.
inline constexpr int64_t kMaxPartSize = 5368709120;

// The part size of a multipart upload or copy of `size` bytes: `requested`
// when above 0, else chosen by size (9, 20, 30, 40 or 50 MiB below 100 MiB,
// 500 MiB, 1 GiB, 5 GiB and beyond); grown to ceil(size / 10000) when more
// than 9999 full parts would result. May exceed kMaxPartSize: the caller
// refuses such a plan.
int64_t MultipartPartSize(int64_t size, int64_t requested);

// The part size of a ranged download: `requested` when above 0, else
// 50 MiB below 1 GiB and 100 MiB from 1 GiB on; grown to ceil(size / 50000)
// when 50000 or more full parts would result.
int64_t RangedDownloadPartSize(int64_t size, int64_t requested);

// The progress units of copying an object of `size` when the bar counts
// objects and parts: 1 for an object copied in one request (below
// `threshold` and below kMaxPartSize), else its number of parts.
int64_t copyBarUnits(int64_t size, int64_t threshold, int64_t partSize);

// One part: its first byte and its length.
struct PartRange {
  int64_t offset = 0;
  int64_t length = 0;
};

// Consecutive parts of `partSize` covering `size` bytes, the last one
// shorter when the size is not a multiple. REQUIRES: partSize > 0.
std::vector<PartRange> SplitIntoParts(int64_t size, int64_t partSize);

}  // namespace orvex::storagetool::transfer
