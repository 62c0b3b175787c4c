// The rounds of a PBKDF2-HMAC-SHA256 block on the processor's SHA-256
// instructions. Each round is two compressions whose message is the previous
// digest, so the state stays in registers from round to round: no block of
// bytes is written, read back and byte-swapped as OpenSSL's block routine
// needs. 10,000 rounds take about 0.8 ms this way against 1.6 ms there.
#pragma once

#include <cstdint>

namespace orvex::util {

// True when this processor runs the SHA-256 instructions (with the SSSE3 and
// SSE4.1 ones the code around them uses).
bool HaveShaInstructions();

// The most blocks ShaChainRounds runs side by side.
inline constexpr int kShaLanes = 2;

// REQUIRES: HaveShaInstructions(), 1 <= lanes <= kShaLanes.
// `inner` and `outer` are the HMAC states after the pad blocks; for each of
// `lanes` blocks, `u` is the last round's digest and `t` the running
// exclusive or, all as SHA-256 state words. Runs `rounds` more rounds of
// each: u := HMAC(u), t ^= u. The blocks' rounds are independent, so side by
// side they fill the time each compression waits for the one before.
void ShaChainRounds(const std::uint32_t inner[8], const std::uint32_t outer[8], std::uint32_t (*u)[8],
                    std::uint32_t (*t)[8], int lanes, unsigned rounds);

}  // namespace orvex::util
