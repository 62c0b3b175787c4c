/*
 * Advances one or two PBKDF2 blocks on the x86 SHA-256 instructions, which callers must first ask
 * for through the detection function. Each round compresses the previous digest from the inner
 * state, then that result from the outer state, and folds the outcome into the running exclusive
 * or. Words are loaded from the caller's arrays once, stay in vectors through the rounds and are
 * stored at the end. On other architectures detection answers false and the round function aborts.
 */
#include "util/sha256_chain.h"

#include <cstdlib>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace orvex::util {

#if defined(__x86_64__)

namespace {

// Turns the instructions on for the marked functions alone, so the file needs no special compiler
// flags.
#define ORVEX_SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))

// The alignment is required: Compress reads the table with _mm_load_si128, which faults on an
// address that is not a multiple of 16.
alignas(16) constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// A state as the instructions hold it: ABEF and CDGH.
struct State {
  __m128i abef, cdgh;
};

ORVEX_SHA_TARGET inline State FromWords(__m128i abcd, __m128i efgh) {
  // Lane 0 first, the shuffles give B A D C and H G F E. The byte shift then yields F E B A and
  // the blend H G D C, which from the top lane down are ABEF and CDGH.
  const __m128i badc = _mm_shuffle_epi32(abcd, 0xB1);
  const __m128i hgfe = _mm_shuffle_epi32(efgh, 0x1B);
  return {_mm_alignr_epi8(badc, hgfe, 8), _mm_blend_epi16(hgfe, badc, 0xF0)};
}

// The state as words A..D and E..H, lane 0 first: also the first half of
// the next message, whose words are the digest's.
ORVEX_SHA_TARGET inline void ToWords(State s, __m128i& abcd, __m128i& efgh) {
  // These names read from the top lane down. Lane 0 first the vectors are A B E F and G H C D, so
  // the blend joins A B with C D and the shift joins E F with G H.
  const __m128i feba = _mm_shuffle_epi32(s.abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(s.cdgh, 0xB1);
  abcd = _mm_blend_epi16(feba, dchg, 0xF0);
  efgh = _mm_alignr_epi8(dchg, feba, 8);
}

// One compression of `s` with the message words w[0..15] in four vectors.
ORVEX_SHA_TARGET inline State Compress(State s, __m128i w0, __m128i w1, __m128i w2, __m128i w3) {
  // A ring of the sixteen latest message words: step i consumes w[i % 4], four words for four
  // rounds.
  __m128i w[4] = {w0, w1, w2, w3};
  const State start = s;
  // Unrolled, so that the message words stay in registers and the tests on i go.
#pragma GCC unroll 16
  for (int i = 0; i < 16; ++i) {
    __m128i m = _mm_add_epi32(w[i % 4], _mm_load_si128(reinterpret_cast<const __m128i*>(kRound + 4 * i)));
    // The instruction runs two rounds and returns the new ABEF, while the old ABEF becomes the new
    // CDGH. Hence the result goes into s.cdgh and the roles swap in the second call, after which
    // both names are right again.
    s.cdgh = _mm_sha256rnds2_epu32(s.cdgh, s.abef, m);
    // Completes the words of the next step. At i = 3 the shift picks W9 to W12, the t-7 terms of
    // W16 to W19, and w[0] already holds its msg1 part from i = 1. Step 15 is the last, so nothing
    // is prepared there.
    if (i >= 3 && i <= 14) {
      __m128i& next = w[(i + 1) % 4];
      next = _mm_add_epi32(next, _mm_alignr_epi8(w[i % 4], w[(i + 3) % 4], 4));
      next = _mm_sha256msg2_epu32(next, w[i % 4]);
    }
    // Moves the upper two sums down, since the instruction reads only the two low lanes.
    m = _mm_shuffle_epi32(m, 0x0E);
    s.abef = _mm_sha256rnds2_epu32(s.abef, s.cdgh, m);
    // This must follow the shift above, which still needs the unchanged words of the previous
    // step's vector.
    if (i >= 1 && i <= 12) w[(i + 3) % 4] = _mm_sha256msg1_epu32(w[(i + 3) % 4], w[i % 4]);
  }
  return {_mm_add_epi32(s.abef, start.abef), _mm_add_epi32(s.cdgh, start.cdgh)};
}

template <int N>
ORVEX_SHA_TARGET void Rounds(const std::uint32_t inner[8], const std::uint32_t outer[8], std::uint32_t (*u)[8],
                             std::uint32_t (*t)[8], unsigned rounds) {
  auto load = [](const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  const State in = FromWords(load(inner), load(inner + 4));
  const State out = FromWords(load(outer), load(outer + 4));
  // After the pad block a 32-byte message is one block: the digest, the end
  // bit and the length of pad and digest (768 bits).
  const __m128i end = _mm_setr_epi32(static_cast<int>(0x80000000u), 0, 0, 0);
  const __m128i length = _mm_setr_epi32(0, 0, 0, 768);
  __m128i u0[N], u1[N], t0[N], t1[N];
  for (int l = 0; l < N; ++l) {
    u0[l] = load(u[l]);
    u1[l] = load(u[l] + 4);
    t0[l] = load(t[l]);
    t1[l] = load(t[l] + 4);
  }
  for (unsigned r = 0; r < rounds; ++r) {
#pragma GCC unroll 2
    for (int l = 0; l < N; ++l) ToWords(Compress(in, u0[l], u1[l], end, length), u0[l], u1[l]);
#pragma GCC unroll 2
    for (int l = 0; l < N; ++l) {
      ToWords(Compress(out, u0[l], u1[l], end, length), u0[l], u1[l]);
      t0[l] = _mm_xor_si128(t0[l], u0[l]);
      t1[l] = _mm_xor_si128(t1[l], u1[l]);
    }
  }
  auto store = [](std::uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); };
  for (int l = 0; l < N; ++l) {
    store(u[l], u0[l]);
    store(u[l] + 4, u1[l]);
    store(t[l], t0[l]);
    store(t[l] + 4, t1[l]);
  }
}

bool Detect() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
  // Both bits are taken now because the next query overwrites c.
  const bool ssse3 = (c & bit_SSSE3) != 0, sse41 = (c & bit_SSE4_1) != 0;
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
  return ssse3 && sse41 && (b & bit_SHA) != 0;
}

}  // namespace

bool HaveShaInstructions() {
  static const bool have = Detect();
  return have;
}

void ShaChainRounds(const std::uint32_t inner[8], const std::uint32_t outer[8], std::uint32_t (*u)[8],
                    std::uint32_t (*t)[8], int lanes, unsigned rounds) {
  switch (lanes) {
    // The lane count becomes a template argument, so the lane loops have a fixed length that the
    // compiler can unroll.
    case 1: return Rounds<1>(inner, outer, u, t, rounds);
    case 2: return Rounds<2>(inner, outer, u, t, rounds);
    default: std::abort();  // REQUIRES: 1 <= lanes <= kShaLanes
  }
}

#else

bool HaveShaInstructions() { return false; }

void ShaChainRounds(const std::uint32_t*, const std::uint32_t*, std::uint32_t (*)[8], std::uint32_t (*)[8], int,
                    unsigned) {
  // Returning would leave u and t unchanged, and the caller would take them for finished rounds.
  std::abort();  // REQUIRES: HaveShaInstructions()
}

#endif

}  // namespace orvex::util
