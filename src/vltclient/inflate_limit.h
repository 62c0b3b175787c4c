// How far a reply sent compressed (Content-Encoding gzip) is inflated: a few
// hundred kilobytes of a hostile reply can inflate to gigabytes, so the
// transport stops reading where no honest reply goes. The same rule as the
// API caller's; the storage client stands below it and keeps its own copy.
#pragma once

#include <algorithm>
#include <cstdint>

namespace orvex::vltclient {

// XML inflates about 5 to 20 times; a hundred leaves room for the most
// repetitive listing, while a bomb inflates a thousand times.
inline constexpr std::uint64_t kInflateRatio = 100;
// Below this a reply is never refused, however well it compressed.
inline constexpr std::uint64_t kInflateFloor = std::uint64_t{64} << 20;

// The most bytes a reply may inflate to once `wireBytes` of it arrived.
inline std::uint64_t InflateAllowance(std::uint64_t wireBytes) {
  return std::max(kInflateFloor, wireBytes * kInflateRatio);
}

}  // namespace orvex::vltclient
