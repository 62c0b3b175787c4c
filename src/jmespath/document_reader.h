// The reader behind Document: one pass over a JSON text into a flat list of
// slots, strings pointing into the text where they hold no escape.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::jmespath {

// BigInt: an integer beyond 64 bits, kept as the digits written (s, count).
enum class SlotKind : std::uint8_t { Null, False, True, Int, Uint, Double, String, Array, Object, BigInt };

// One value, in 16 bytes. A container is followed by its elements (an
// object by key and value, in turn), and end() is the index after its last.
class Slot {
  std::uint32_t packed_;  // end() << 4 | kind(); first, so the slot packs into 16 bytes

 public:
  // Indexes of slots stay below this (the kind shares their word).
  static constexpr std::uint32_t kMaxSlots = std::uint32_t{1} << 28;

  explicit Slot(SlotKind kind) : packed_(static_cast<std::uint32_t>(kind)) {}
  SlotKind kind() const { return static_cast<SlotKind>(packed_ & 0xF); }
  // Containers only.
  std::uint32_t end() const { return packed_ >> 4; }
  // REQUIRES: end < kMaxSlots.
  void set_end(std::uint32_t end) { packed_ = (end << 4) | (packed_ & 0xF); }

  std::uint32_t count = 0;  // elements or members of a container; bytes of a string or BigInt
  union {
    std::int64_t i = 0;
    std::uint64_t u;
    double d;
    const char* s;
  };
};

static_assert(sizeof(Slot) == 16);

struct Slots {
  std::vector<Slot> slots;
  // Strings with escapes, decoded; a deque keeps their places.
  std::deque<std::string> decoded;

  // The index after the value at `i`.
  std::uint32_t Next(std::uint32_t i) const {
    const Slot& s = slots[i];
    return s.kind() == SlotKind::Array || s.kind() == SlotKind::Object ? s.end() : i + 1;
  }
  std::string_view Text(std::uint32_t i) const { return {slots[i].s, slots[i].count}; }
};

// Reads `text` (which must outlive the slots) into `out`. False for
// anything this reader leaves to the library's: text that is not one JSON
// value, invalid UTF-8, nesting deeper than `maxNesting`, a number out of a
// double's range, more than 2^28 values.
bool ReadSlots(std::string_view text, int maxNesting, Slots& out);

}  // namespace orvex::jmespath
