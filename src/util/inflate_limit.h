// How far an answer sent compressed (Content-Encoding gzip, deflate, ...) is
// inflated, by the API caller and by the storage client alike: a few hundred
// kilobytes of a hostile answer can inflate to gigabytes, so the client
// stops reading where no honest answer goes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace orvex::util {

// JSON and XML inflate about 5 to 20 times; a hundred leaves room for the most
// repetitive listing, while a bomb inflates a thousand times.
inline constexpr std::uint64_t kInflateRatio = 100;
// Below this an answer is never refused, however well it compressed.
inline constexpr std::uint64_t kInflateFloor = std::uint64_t{64} << 20;

// The most bytes an answer may inflate to once `wireBytes` of it arrived.
inline std::uint64_t InflateAllowance(std::uint64_t wireBytes) {
  return std::max(kInflateFloor, wireBytes * kInflateRatio);
}

}  // namespace orvex::util
