// The re-indenting reader behind IndentJson and the streamed display of
// large answers. Internal to util.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "common/text.h"
#include "util/copy_bytes.h"
#include "util/json_indent.h"

namespace orvex::util {
namespace indent_detail {

using common::Sprintf;

inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline std::string CharForMessage(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x20 && u < 0x7F) return std::string("'") + c + "'";
  return Sprintf("'\\x%02x'", u);
}

// The place (0 to 7) of the first of the eight bytes at `p` that ends the
// plain run of a string: a double quote, a backslash or a control
// character; 8 when there is none. Bytes after the first stop may be
// flagged wrongly, the first never is.
[[gnu::always_inline]] inline unsigned FirstStringStop(const char* p) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  const std::uint64_t quote = v ^ (kOnes * '"');
  const std::uint64_t slash = v ^ (kOnes * '\\');
  const std::uint64_t zeroes = ((quote - kOnes) & ~quote) | ((slash - kOnes) & ~slash);
  const std::uint64_t below = (v - kOnes * 0x20) & ~v;
  const std::uint64_t stops = (zeroes | below) & kHighs;
  if (stops == 0) return 8;
  // Little-endian: the lowest flagged byte comes first.
  return static_cast<unsigned>(__builtin_ctzll(stops)) / 8;
}

// One pass over a JSON text that checks it and writes it re-indented:
// whole, in pieces to a sink, or not at all. Each kind is its own
// instantiation, so the check alone writes nothing.
class Indenter {
 public:
  struct Output {
    enum class Kind { Whole, Pieces, None } kind = Kind::Whole;
    // Kind::Pieces: receives the text in pieces of about kPieceSize bytes.
    std::function<void(std::string_view)> sink;
    // Strings pass through unicodeToChinese (which must not fail on them).
    bool convertEscapes = false;
    // Kind::Whole: the most bytes laid out (0: no limit). Past it the text
    // is still read to its end, to report it invalid first, but not kept.
    size_t limit = 0;
  };
  static constexpr size_t kPieceSize = size_t{1} << 16;

  Indenter(std::string_view text, std::string_view prefix, std::string_view indent, Output output)
      : s_(text), indent_(indent), output_(std::move(output)) {
    line_.reserve(1 + prefix.size() + indent.size() * 16);
    line_ += '\n';
    line_.append(prefix);
    if (output_.kind == Output::Kind::Whole) out_.resize(text.size() + text.size() / 2 + 16);
    if (output_.kind == Output::Kind::Pieces) out_.resize(kPieceSize * 2);
  }

  // After Run: the layout passed Output::limit (Run then failed, with no
  // message unless the text is not JSON).
  bool TooLarge() const { return tooLarge_; }

  std::expected<std::string, std::string> Run() {
    switch (output_.kind) {
      case Output::Kind::Whole: return RunAs<Output::Kind::Whole>();
      case Output::Kind::Pieces: return RunAs<Output::Kind::Pieces>();
      case Output::Kind::None: break;
    }
    return RunAs<Output::Kind::None>();
  }

 private:
  using Kind = Output::Kind;

  // Containers still open, '{' or '['.
  std::vector<char> stack_;
  std::string_view s_, indent_;
  Output output_;
  // Written text: out_[0, used_) holds it, the rest is room.
  std::string out_;
  size_t used_ = 0;
  std::string err_;
  bool tooLarge_ = false;  // the layout passed output_.limit
  std::string line_;  // a line end, the prefix and indent_ once per open container
  size_t i_ = 0;

  template <Kind K>
  std::expected<std::string, std::string> RunAs() {
    SkipSpace();
    if (!Value<K>()) return std::unexpected(err_);
    // Trailing white space is kept, anything else is an error.
    const size_t end = i_;
    SkipSpace();
    if (i_ < s_.size()) return std::unexpected(Invalid("after top-level value"));
    Put<K>(s_.substr(end));
    if constexpr (K == Kind::Pieces) Flush();
    if (tooLarge_) return std::unexpected(std::string());
    out_.resize(used_);
    return std::move(out_);
  }

  std::string Invalid(std::string_view where) {
    if (i_ >= s_.size()) return "unexpected end of JSON input";
    return Sprintf("invalid character %s %s (offset %d)", CharForMessage(s_[i_]), std::string(where), i_);
  }
  bool Fail(std::string_view where) {
    err_ = Invalid(where);
    return false;
  }

  // Room for `n` more bytes: a full piece goes to the sink first. Inline
  // for the token that fits, as nearly all do.
  template <Kind K>
  [[gnu::always_inline]] void MakeRoom(size_t n) {
    if (used_ + n > out_.size()) [[unlikely]] Grow<K>(n);
  }
  template <Kind K>
  [[gnu::noinline]] void Grow(size_t n) {
    if constexpr (K == Kind::Pieces) {
      if (used_ > 0) Flush();
    }
    if constexpr (K == Kind::Whole) {
      // Past the limit the layout is dropped as it is written: the room stops growing.
      if (output_.limit != 0 && used_ + n > output_.limit) {
        tooLarge_ = true;
        used_ = 0;
      }
    }
    size_t room = std::max(out_.size() * 2, used_ + n);
    if (K == Kind::Whole && output_.limit != 0) room = std::max(std::min(room, output_.limit), used_ + n);
    if (used_ + n > out_.size()) out_.resize(room);
  }
  template <Kind K>
  [[gnu::always_inline]] void Put(std::string_view text) {
    if constexpr (K != Kind::None) {
      MakeRoom<K>(text.size());
      CopyBytes(out_.data() + used_, text.data(), text.size());
      used_ += text.size();
    }
  }
  template <Kind K>
  void Put(char c) {
    if constexpr (K != Kind::None) {
      MakeRoom<K>(1);
      out_[used_++] = c;
    }
  }
  void Flush() {
    if (used_ > 0) output_.sink(std::string_view(out_.data(), used_));
    used_ = 0;
  }
  [[gnu::always_inline]] void SkipSpace() {
    while (i_ < s_.size() && IsSpace(s_[i_])) ++i_;
  }
  template <Kind K>
  [[gnu::always_inline]] void NewLine() {
    if constexpr (K == Kind::Pieces) {
      if (used_ >= kPieceSize) Flush();
    }
    Put<K>(line_);
  }
  void Open(char c) {
    stack_.push_back(c);
    line_.append(indent_);
  }
  void Close() {
    stack_.pop_back();
    line_.resize(line_.size() - indent_.size());
  }

  // The whole value at i_, containers included, without recursion.
  template <Kind K>
  bool Value() {
    for (;;) {
      // A value begins here.
      SkipSpace();
      if (i_ >= s_.size()) return Fail("");
      const char c = s_[i_];
      if (c == '{' || c == '[') {
        if (stack_.size() >= static_cast<size_t>(kMaxJsonNesting)) {
          err_ = Sprintf("exceeded max depth of %d nested objects and lists", kMaxJsonNesting);
          return false;
        }
        const char close = c == '{' ? '}' : ']';
        Put<K>(c);
        ++i_;
        SkipSpace();
        if (i_ < s_.size() && s_[i_] == close) {
          Put<K>(close);
          ++i_;
        } else {
          Open(c);
          NewLine<K>();
          if (c == '{' && !Key<K>()) return false;
          continue;
        }
      } else if (!Scalar<K>()) {
        return false;
      }
      // After a value: close containers, or go on after a comma.
      for (;;) {
        if (stack_.empty()) return true;
        SkipSpace();
        if (i_ >= s_.size()) return Fail("");
        const char open = stack_.back();
        const char close = open == '{' ? '}' : ']';
        if (s_[i_] == ',') {
          Put<K>(',');
          ++i_;
          NewLine<K>();
          if (open == '{' && !Key<K>()) return false;
          break;
        }
        if (s_[i_] != close) return Fail(open == '{' ? "after object member" : "after list element");
        Close();
        NewLine<K>();
        Put<K>(close);
        ++i_;
      }
    }
  }

  // A member name and its colon.
  template <Kind K>
  [[gnu::always_inline]] bool Key() {
    SkipSpace();
    if (i_ >= s_.size() || s_[i_] != '"') return Fail("looking for the beginning of a member name");
    if (!String<K>()) return false;
    SkipSpace();
    if (i_ >= s_.size() || s_[i_] != ':') return Fail("after member name");
    ++i_;
    Put<K>(": ");
    return true;
  }

  template <Kind K>
  bool Scalar() {
    const char c = s_[i_];
    if (c == '"') return String<K>();
    if (c == '-' || IsDigit(c)) return Number<K>();
    for (std::string_view lit : {"true", "false", "null"}) {
      if (s_.substr(i_, lit.size()) == lit) {
        Put<K>(lit);
        i_ += lit.size();
        return true;
      }
    }
    if (c == 't' || c == 'f' || c == 'n') {
      // Point at the first character that differs.
      std::string_view lit = c == 't' ? "true" : c == 'f' ? "false" : "null";
      size_t k = 0;
      while (k < lit.size() && i_ + k < s_.size() && s_[i_ + k] == lit[k]) ++k;
      i_ += k;
      return Fail("in literal");
    }
    return Fail("looking for the beginning of a value");
  }

  template <Kind K>
  [[gnu::always_inline]] bool String() {
    // The index lives in a register while the string is read.
    const char* data = s_.data();
    const size_t size = s_.size();
    const size_t start = i_;
    size_t i = start + 1;
    bool escaped = false;
    for (;;) {
      // Plain bytes, eight at a time.
      while (i + 8 <= size) {
        const unsigned plain = FirstStringStop(data + i);
        i += plain;
        if (plain < 8) break;
      }
      if (i >= size) break;
      const auto c = static_cast<unsigned char>(data[i]);
      if (c == '"') {
        i_ = ++i;
        const std::string_view token(data + start, i - start);
        if (K != Kind::None && output_.convertEscapes && escaped) {
          Put<K>(unicodeToChinese(token));
        } else {
          Put<K>(token);
        }
        return true;
      }
      if (c < 0x20) {
        i_ = i;
        return Fail("in string literal");
      }
      if (c == '\\') {
        escaped = true;
        i_ = i;
        if (!Escape()) return false;
        i = i_;
      }
      ++i;
    }
    i_ = size;
    return Fail("");
  }

  // The escape whose backslash is at i_; on success i_ is at its last character.
  bool Escape() {
    ++i_;
    if (i_ >= s_.size()) return Fail("");
    const char e = s_[i_];
    if (e == 'u') {
      for (int k = 1; k <= 4; ++k) {
        if (i_ + k >= s_.size()) {
          i_ = s_.size();
          return Fail("");
        }
        if (common::HexDigitValue(s_[i_ + k]) < 0) {
          i_ += k;
          return Fail("in \\u hexadecimal character escape");
        }
      }
      i_ += 4;
      return true;
    }
    if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' && e != 'r' && e != 't') {
      return Fail("in string escape code");
    }
    return true;
  }

  template <Kind K>
  bool Number() {
    const size_t start = i_;
    if (s_[i_] == '-') ++i_;
    if (i_ >= s_.size()) return Fail("");
    if (s_[i_] == '0') {
      ++i_;
    } else if (IsDigit(s_[i_])) {
      while (i_ < s_.size() && IsDigit(s_[i_])) ++i_;
    } else {
      return Fail("in numeric literal");
    }
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      if (i_ >= s_.size() || !IsDigit(s_[i_])) return Fail("after decimal point in numeric literal");
      while (i_ < s_.size() && IsDigit(s_[i_])) ++i_;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (i_ >= s_.size() || !IsDigit(s_[i_])) return Fail("in exponent of numeric literal");
      while (i_ < s_.size() && IsDigit(s_[i_])) ++i_;
    }
    Put<K>(s_.substr(start, i_ - start));
    return true;
  }
};

}  // namespace indent_detail

using indent_detail::Indenter;

}  // namespace orvex::util
