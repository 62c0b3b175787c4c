#include "jmespath/document_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "common/json_plain_bytes.h"
#include "common/text.h"

namespace orvex::jmespath {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// kStore: the slots are kept in `out`; otherwise the text is only checked,
// as strictly, and `out` stays as it was.
template <bool kStore>
class Reader {
 public:
  Reader(std::string_view text, int maxNesting, Slots& out) : s_(text), maxNesting_(maxNesting), out_(out) {}

  // With `end`, reads the value the text begins with and gives the index
  // after it there; without, the whole text must be that value.
  bool Run(size_t* end) {
    if (s_.size() >= std::numeric_limits<std::uint32_t>::max()) return false;
    if constexpr (kStore) {
      out_.slots.clear();
      out_.objects.clear();
      out_.text = s_.data();
      // Most texts need fewer slots than a fourth of their bytes; the unused
      // part of the reserve is never touched. A value read from the start of
      // a longer text is mostly one element of a list: room for a usual one.
      out_.slots.reserve(end ? std::min<size_t>(s_.size() / 4 + 16, 256) : s_.size() / 4 + 16);
    }
    SkipSpace();
    if (!Value()) return false;
    if (end) {
      *end = i_;
      return true;
    }
    SkipSpace();
    return i_ == s_.size();
  }

 private:
  std::string_view s_;
  int maxNesting_;
  Slots& out_;
  size_t i_ = 0;
  // A container not yet closed. Of an object, a bit for each key (its
  // length and end letters): two keys on one bit may be the same key.
  struct Open {
    std::uint32_t slot;
    bool object;
    bool keysAlike = false;
    std::uint64_t keyBits = 0;
  };
  std::vector<Open> open_;
  // Only checking: the slots counted, the one written last, a string decoded.
  std::uint32_t counted_ = 0;
  Slot scratch_{SlotKind::Null};
  std::string scratchText_;

  void SkipSpace() {
    while (i_ < s_.size() && IsSpace(s_[i_])) ++i_;
  }
  std::uint32_t SlotCount() const {
    if constexpr (kStore) return static_cast<std::uint32_t>(out_.slots.size());
    return counted_;
  }
  Slot& Add(SlotKind kind) {
    if constexpr (kStore) {
      out_.slots.emplace_back(kind);
      return out_.slots.back();
    }
    ++counted_;
    scratch_ = Slot(kind);
    return scratch_;
  }
  bool Literal(std::string_view word, SlotKind kind) {
    if (s_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    Add(kind);
    return true;
  }

  // The whole value at i_, containers included, without recursion.
  bool Value() {
    for (;;) {
      if (i_ >= s_.size()) return false;
      const char c = s_[i_];
      if (c == '{' || c == '[') {
        if (open_.size() >= static_cast<size_t>(maxNesting_)) return false;
        open_.push_back(Open{SlotCount(), c == '{'});
        Add(c == '{' ? SlotKind::Object : SlotKind::Array);
        ++i_;
        SkipSpace();
        const char close = c == '{' ? '}' : ']';
        if (i_ < s_.size() && s_[i_] == close) {
          ++i_;
          if (!Close()) return false;
        } else {
          if (c == '{' && !Key()) return false;
          continue;
        }
      } else if (!Scalar(c)) {
        return false;
      }
      // After a value: close containers, or go on after a comma.
      for (;;) {
        if (open_.empty()) return true;
        SkipSpace();
        if (i_ >= s_.size()) return false;
        const bool object = open_.back().object;
        if constexpr (kStore) out_.slots[open_.back().slot].add_one();
        if (s_[i_] == ',') {
          ++i_;
          SkipSpace();
          if (object && !Key()) return false;
          break;
        }
        if (s_[i_] != (object ? '}' : ']')) return false;
        ++i_;
        if (!Close()) return false;
      }
      SkipSpace();
    }
  }

  // Ends the innermost container (its count is already counted).
  bool Close() {
    [[maybe_unused]] const Open closed = open_.back();
    open_.pop_back();
    if (SlotCount() >= Slot::kMaxSlots) return false;
    if constexpr (kStore) {
      out_.slots[closed.slot].set_end(SlotCount());
      if (closed.keysAlike) out_.objects.push_back(closed.slot);
    }
    return true;
  }

  // A member name and its colon, then white space.
  bool Key() {
    if (i_ >= s_.size() || s_[i_] != '"' || !String()) return false;
    if constexpr (kStore) {
      const std::string_view key = out_.Text(SlotCount() - 1);
      const unsigned spread = key.empty() ? 0
                                          : static_cast<unsigned>(key.size()) * 7 +
                                                static_cast<unsigned char>(key.front()) * 3 +
                                                static_cast<unsigned char>(key.back());
      const std::uint64_t bit = std::uint64_t{1} << (spread % 64);
      Open& object = open_.back();
      object.keysAlike = object.keysAlike || (object.keyBits & bit) != 0;
      object.keyBits |= bit;
    }
    SkipSpace();
    if (i_ >= s_.size() || s_[i_] != ':') return false;
    ++i_;
    SkipSpace();
    return true;
  }

  bool Scalar(char c) {
    if (c == '"') return String();
    if (c == '-' || IsDigit(c)) return Number();
    if (c == 't') return Literal("true", SlotKind::True);
    if (c == 'f') return Literal("false", SlotKind::False);
    if (c == 'n') return Literal("null", SlotKind::Null);
    return false;
  }

  bool String() {
    const size_t start = ++i_;
    // The plain part: no escape, so the text itself holds the string.
    for (;;) {
      i_ = common::SkipJsonPlainBytes(s_, i_, common::JsonPlainBytes::Read);
      if (i_ >= s_.size()) return false;
      const auto c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') {
        Add(SlotKind::String).set_text(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(i_ - start), false);
        ++i_;
        return true;
      }
      if (c == '\\') return Escaped(start);
      if (c < 0x20) return false;
      const size_t n = common::Utf8SequenceLength(s_, i_);
      if (n == 0) return false;
      i_ += n;
    }
  }

  // The rest of a string from its first backslash on, decoded into a copy.
  bool Escaped(size_t start) {
    std::string& out = kStore ? out_.decoded : scratchText_;
    if constexpr (!kStore) scratchText_.clear();
    const size_t from = out.size();
    out.append(s_.substr(start, i_ - start));
    while (i_ < s_.size()) {
      if (const size_t plain = common::SkipJsonPlainBytes(s_, i_, common::JsonPlainBytes::Read); plain > i_) {
        out.append(s_.substr(i_, plain - i_));
        i_ = plain;
        if (i_ >= s_.size()) break;
      }
      const auto c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') {
        ++i_;
        if (out.size() >= std::numeric_limits<std::uint32_t>::max()) return false;
        Add(SlotKind::String)
            .set_text(static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(out.size() - from), true);
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        const size_t n = common::Utf8SequenceLength(s_, i_);
        if (n == 0) return false;
        out.append(s_.substr(i_, n));
        i_ += n;
        continue;
      }
      if (c != '\\') {
        out += static_cast<char>(c);
        ++i_;
        continue;
      }
      if (++i_ >= s_.size()) return false;
      switch (s_[i_++]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          char32_t cp = 0;
          if (!Hex4(cp)) return false;
          if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            char32_t low = 0;
            if (s_.substr(i_, 2) != "\\u") return false;
            i_ += 2;
            if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          common::AppendUtf8(cp, out);
          break;
        }
        default: return false;
      }
    }
    return false;
  }

  bool Hex4(char32_t& cp) {
    if (i_ + 4 > s_.size()) return false;
    for (int k = 0; k < 4; ++k) {
      const int v = common::HexDigitValue(s_[i_ + k]);
      if (v < 0) return false;
      cp = cp * 16 + static_cast<char32_t>(v);
    }
    i_ += 4;
    return true;
  }

  bool Number() {
    const size_t start = i_;
    if (s_[i_] == '-') ++i_;
    if (i_ >= s_.size()) return false;
    if (s_[i_] == '0') {
      ++i_;
    } else if (IsDigit(s_[i_])) {
      while (i_ < s_.size() && IsDigit(s_[i_])) ++i_;
    } else {
      return false;
    }
    bool integral = true;
    if (i_ < s_.size() && s_[i_] == '.') {
      integral = false;
      ++i_;
      if (i_ >= s_.size() || !IsDigit(s_[i_])) return false;
      while (i_ < s_.size() && IsDigit(s_[i_])) ++i_;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      integral = false;
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (i_ >= s_.size() || !IsDigit(s_[i_])) return false;
      while (i_ < s_.size() && IsDigit(s_[i_])) ++i_;
    }
    const char* first = s_.data() + start;
    const char* last = s_.data() + i_;
    if (integral) {
      std::int64_t v = 0;
      if (auto r = std::from_chars(first, last, v); r.ec == std::errc() && r.ptr == last) {
        Add(SlotKind::Int).set_number(v);
        return true;
      }
      std::uint64_t u = 0;
      if (auto r = std::from_chars(first, last, u); r.ec == std::errc() && r.ptr == last) {
        Add(SlotKind::Uint).set_number(u);
        return true;
      }
      // Beyond 64 bits: the digits, where a double holds the value at all.
      double d = 0;
      auto r = std::from_chars(first, last, d);
      if (r.ec != std::errc() || !std::isfinite(d)) return false;
      Add(SlotKind::BigInt).set_text(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(i_ - start), false);
      return true;
    }
    double d = 0;
    auto r = std::from_chars(first, last, d);
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(d)) return false;
    Add(SlotKind::Double).set_number(d);
    return true;
  }
};

}  // namespace

bool ReadSlots(std::string_view text, int maxNesting, Slots& out, size_t* end) {
  return Reader<true>(text, maxNesting, out).Run(end);
}

bool ReadableAsSlots(std::string_view text, int maxNesting) {
  Slots unused;
  return Reader<false>(text, maxNesting, unused).Run(nullptr);
}

}  // namespace orvex::jmespath
