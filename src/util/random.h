// Random letters-and-digits texts from the cryptographic random source, used
// for work keys, nonces, key-store file names and temporary folder names.
#pragma once

#include <cstddef>
#include <string>

#include "common/errors.h"

namespace orvex::util {

// The 62-character alphabet: "0"-"9", then "a"-"z", then "A"-"Z".
inline constexpr std::string_view kRandomAlphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// `count` characters, each drawn independently and uniformly from
// kRandomAlphabet. A failure of the random source gives a plain (untagged)
// error with the text of CONFIG_SET_FAILED; nothing partial is returned.
// A count of 0 gives the empty text.
common::Result<std::string> GenerateRandomData(std::size_t count);

// The random source: fills `len` bytes, returns false on failure.
using RandomBytesFn = bool (*)(unsigned char* buf, std::size_t len);

// Replaces the random source (tests inject failures); nullptr restores the
// system source. Not thread-safe: call before other threads use it.
void SetRandomBytesSource(RandomBytesFn fn);

}  // namespace orvex::util
