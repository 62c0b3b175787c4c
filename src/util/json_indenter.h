// The re-indenting reader behind IndentJson and the streamed display of
// large answers. Internal to util.
#pragma once

#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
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

// One pass over a JSON text that checks it and writes it re-indented:
// whole, in pieces to a sink, or not at all.
class Indenter {
 public:
  struct Output {
    enum class Kind { Whole, Pieces, None } kind = Kind::Whole;
    // Kind::Pieces: receives the text in pieces of about kPieceSize bytes.
    std::function<void(std::string_view)> sink;
    // Strings pass through unicodeToChinese (which must not fail on them).
    bool convertEscapes = false;
  };
  static constexpr size_t kPieceSize = size_t{1} << 16;

  Indenter(std::string_view text, std::string_view prefix, std::string_view indent, Output output)
      : s_(text), prefix_(prefix), indent_(indent), output_(std::move(output)) {
    if (output_.kind == Output::Kind::Whole) out_.reserve(text.size() + text.size() / 2);
    if (output_.kind == Output::Kind::Pieces) out_.reserve(kPieceSize * 2);
  }

  std::expected<std::string, std::string> Run() {
    while (i_ < s_.size() && IsSpace(s_[i_])) ++i_;
    if (!Value()) return std::unexpected(err_);
    // Trailing white space is kept, anything else is an error.
    const size_t end = i_;
    while (i_ < s_.size() && IsSpace(s_[i_])) ++i_;
    if (i_ < s_.size()) return std::unexpected(Invalid("after top-level value"));
    Put(s_.substr(end));
    if (output_.kind == Output::Kind::Pieces) Flush();
    return std::move(out_);
  }

 private:
  // Containers still open, '{' or '['.
  std::vector<char> stack_;
  std::string_view s_, prefix_, indent_;
  Output output_;
  std::string out_;
  std::string err_;
  std::string pad_;  // indent_ once per open container
  size_t i_ = 0;

  std::string Invalid(std::string_view where) {
    if (i_ >= s_.size()) return "unexpected end of JSON input";
    return Sprintf("invalid character %s %s (offset %d)", CharForMessage(s_[i_]), std::string(where), i_);
  }
  bool Fail(std::string_view where) {
    err_ = Invalid(where);
    return false;
  }
  void Put(std::string_view text) {
    if (output_.kind != Output::Kind::None) out_.append(text);
  }
  void Put(char c) {
    if (output_.kind != Output::Kind::None) out_ += c;
  }
  void Flush() {
    if (!out_.empty()) output_.sink(out_);
    out_.clear();
  }
  // Between values: hand on a full piece.
  void MaybeFlush() {
    if (output_.kind == Output::Kind::Pieces && out_.size() >= kPieceSize) Flush();
  }
  void SkipSpace() {
    while (i_ < s_.size() && IsSpace(s_[i_])) ++i_;
  }
  void NewLine() {
    MaybeFlush();
    Put('\n');
    Put(prefix_);
    Put(pad_);
  }
  void Open(char c) {
    stack_.push_back(c);
    pad_.append(indent_);
  }
  void Close() {
    stack_.pop_back();
    pad_.resize(pad_.size() - indent_.size());
  }

  // The whole value at i_, containers included, without recursion.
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
        Put(c);
        ++i_;
        SkipSpace();
        if (i_ < s_.size() && s_[i_] == close) {
          Put(close);
          ++i_;
        } else {
          Open(c);
          NewLine();
          if (c == '{' && !Key()) return false;
          continue;
        }
      } else if (!Scalar()) {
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
          Put(',');
          ++i_;
          NewLine();
          if (open == '{' && !Key()) return false;
          break;
        }
        if (s_[i_] != close) return Fail(open == '{' ? "after object member" : "after list element");
        Close();
        NewLine();
        Put(close);
        ++i_;
      }
    }
  }

  // A member name and its colon.
  bool Key() {
    SkipSpace();
    if (i_ >= s_.size() || s_[i_] != '"') return Fail("looking for the beginning of a member name");
    if (!String()) return false;
    SkipSpace();
    if (i_ >= s_.size() || s_[i_] != ':') return Fail("after member name");
    ++i_;
    Put(": ");
    return true;
  }

  bool Scalar() {
    const char c = s_[i_];
    if (c == '"') return String();
    if (c == '-' || IsDigit(c)) return Number();
    for (std::string_view lit : {"true", "false", "null"}) {
      if (s_.substr(i_, lit.size()) == lit) {
        Put(lit);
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

  bool String() {
    const size_t start = i_++;
    while (i_ < s_.size()) {
      const auto c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') {
        ++i_;
        const std::string_view token = s_.substr(start, i_ - start);
        if (output_.convertEscapes && token.find('\\') != std::string_view::npos) {
          Put(unicodeToChinese(token));
        } else {
          Put(token);
        }
        return true;
      }
      if (c < 0x20) return Fail("in string literal");
      if (c == '\\') {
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
        } else if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' && e != 'r' && e != 't') {
          return Fail("in string escape code");
        }
      }
      ++i_;
    }
    return Fail("");
  }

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
    Put(s_.substr(start, i_ - start));
    return true;
  }
};


}  // namespace indent_detail

using indent_detail::Indenter;

}  // namespace orvex::util
