// The reader behind Document: one pass over a JSON text into a flat list of
// slots, strings pointing into the text where they hold no escape.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::jmespath {

// BigInt: an integer beyond 64 bits, kept as the digits written (s, count).
enum class SlotKind : std::uint8_t { Null, False, True, Int, Uint, Double, String, Array, Object, BigInt };

// One value, in 12 bytes. A container is followed by its elements (an
// object by key and value, in turn), and end() is the index after its last.
// A text (a string, or the digits of a BigInt) is a place in the read text
// or, for a string with escapes, in Slots::decoded.
class Slot {
  std::uint32_t packed_;  // kind() in the low 4 bits; above them end() of a container, 1 for a decoded text
  std::uint32_t w_[2] = {0, 0};  // the 8 bytes of a number; count() and the text's offset otherwise

 public:
  // Indexes of slots stay below this (the kind shares their word).
  static constexpr std::uint32_t kMaxSlots = std::uint32_t{1} << 28;

  explicit Slot(SlotKind kind) : packed_(static_cast<std::uint32_t>(kind)) {}
  SlotKind kind() const { return static_cast<SlotKind>(packed_ & 0xF); }
  // Containers only.
  std::uint32_t end() const { return packed_ >> 4; }
  // REQUIRES: end < kMaxSlots.
  void set_end(std::uint32_t end) { packed_ = (end << 4) | (packed_ & 0xF); }

  // Elements or members of a container; bytes of a text.
  std::uint32_t count() const { return w_[0]; }
  void add_one() { ++w_[0]; }

  // Texts only.
  std::uint32_t offset() const { return w_[1]; }
  bool decoded() const { return (packed_ >> 4) != 0; }
  void set_text(std::uint32_t offset, std::uint32_t bytes, bool decoded) {
    w_[0] = bytes;
    w_[1] = offset;
    if (decoded) packed_ |= 1u << 4;
  }

  // Numbers only: Int, Uint, Double.
  template <class T>
  T number() const {
    static_assert(sizeof(T) == sizeof w_);
    T v;
    std::memcpy(&v, w_, sizeof v);
    return v;
  }
  template <class T>
  void set_number(T v) {
    static_assert(sizeof(T) == sizeof w_);
    std::memcpy(w_, &v, sizeof v);
  }
};

static_assert(sizeof(Slot) == 12);

struct Slots {
  std::vector<Slot> slots;
  const char* text = nullptr;  // the read text
  // Strings with escapes, decoded one after the other.
  std::string decoded;
  // The objects that may repeat a key: two of their keys alike in length
  // and end letters.
  std::vector<std::uint32_t> objects;

  // The index after the value at `i`.
  std::uint32_t Next(std::uint32_t i) const {
    const Slot& s = slots[i];
    return s.kind() == SlotKind::Array || s.kind() == SlotKind::Object ? s.end() : i + 1;
  }
  // The text of a String or BigInt slot.
  std::string_view Text(std::uint32_t i) const {
    const Slot& s = slots[i];
    return {(s.decoded() ? decoded.data() : text) + s.offset(), s.count()};
  }
};

// Reads `text` (which must outlive the slots) into `out`. False for
// anything this reader leaves to the library's: text that is not one JSON
// value, invalid UTF-8, nesting deeper than `maxNesting`, a number out of a
// double's range, more than 2^28 values, a text of 4 GB or more. With
// `end`, reads only the value the text begins with (white space before it
// skipped) and sets *end to the index after it.
bool ReadSlots(std::string_view text, int maxNesting, Slots& out, size_t* end = nullptr);

// Whether ReadSlots reads the whole `text`, found without keeping a slot.
bool ReadableAsSlots(std::string_view text, int maxNesting);

}  // namespace orvex::jmespath
