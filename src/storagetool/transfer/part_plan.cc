/*
 * Turns an object's size and a requested part size into a part length, a list of ranges or a count
 * of progress units. The arithmetic is pure and keeps no state; callers choose the length first
 * and then split by it.
 */
#include "storagetool/transfer/part_plan.h"

#include <cstddef>

namespace orvex::storagetool::transfer {

namespace {

constexpr int64_t kMiB = 1024 * 1024;

// Rounds up for a >= 0 and b > 0: 20 by 9 gives 28 / 9 = 3.
int64_t ceilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

}  // namespace

int64_t copyBarUnits(int64_t size, int64_t threshold, int64_t partSize) {
  if (size < threshold && size < kMaxPartSize) return 1;
  return ceilDiv(size, MultipartPartSize(size, partSize));
}

int64_t MultipartPartSize(int64_t size, int64_t requested) {
  int64_t part = requested;
  if (part <= 0) {
    if (size < 100 * kMiB) part = 9 * kMiB;
    else if (size < 500 * kMiB) part = 20 * kMiB;
    else if (size < 1024 * kMiB) part = 30 * kMiB;
    else if (size < 5 * 1024 * kMiB) part = 40 * kMiB;
    else part = 50 * kMiB;
  }
  // The division counts full parts only, so 9999 of them plus a shorter last one still pass. 1 TiB
  // at 50 MiB would make 20971.
  if (size / part > 9999) part = ceilDiv(size, 10000);
  return part;
}

int64_t RangedDownloadPartSize(int64_t size, int64_t requested) {
  int64_t part = requested > 0 ? requested : (size >= 1024 * kMiB ? 100 * kMiB : 50 * kMiB);
  if (size / part >= 50000) part = ceilDiv(size, 50000);
  return part;
}

std::vector<PartRange> SplitIntoParts(int64_t size, int64_t partSize) {
  std::vector<PartRange> parts;
  parts.reserve(static_cast<size_t>(ceilDiv(size, partSize)));
  for (int64_t offset = 0; offset < size; offset += partSize)
    parts.push_back({offset, offset + partSize <= size ? partSize : size - offset});
  return parts;
}

}  // namespace orvex::storagetool::transfer
