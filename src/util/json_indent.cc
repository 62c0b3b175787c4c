#include "util/json_indent.h"

#include <utf8proc.h>

#include <vector>

#include "common/console.h"
#include "common/messages.h"
#include "common/text.h"
#include "util/log.h"

namespace orvex::util {
namespace {

using common::Sprintf;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string CharForMessage(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x20 && u < 0x7F) return std::string("'") + c + "'";
  return Sprintf("'\\x%02x'", u);
}

// One pass over a JSON text that checks it and writes it re-indented.
class Indenter {
 public:
  Indenter(std::string_view text, std::string_view prefix, std::string_view indent)
      : s_(text), prefix_(prefix), indent_(indent) {
    out_.reserve(text.size() + text.size() / 2);
  }

  std::expected<std::string, std::string> Run() {
    while (i_ < s_.size() && IsSpace(s_[i_])) ++i_;
    if (!Value()) return std::unexpected(err_);
    // Trailing white space is kept, anything else is an error.
    const size_t end = i_;
    while (i_ < s_.size() && IsSpace(s_[i_])) ++i_;
    if (i_ < s_.size()) return std::unexpected(Invalid("after top-level value"));
    out_.append(s_.substr(end));
    return std::move(out_);
  }

 private:
  // Containers still open, '{' or '['.
  std::vector<char> stack_;
  std::string_view s_, prefix_, indent_;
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
  void SkipSpace() {
    while (i_ < s_.size() && IsSpace(s_[i_])) ++i_;
  }
  void NewLine() {
    out_ += '\n';
    out_.append(prefix_);
    out_.append(pad_);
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
        out_ += c;
        ++i_;
        SkipSpace();
        if (i_ < s_.size() && s_[i_] == close) {
          out_ += close;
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
          out_ += ',';
          ++i_;
          NewLine();
          if (open == '{' && !Key()) return false;
          break;
        }
        if (s_[i_] != close) return Fail(open == '{' ? "after object member" : "after list element");
        Close();
        NewLine();
        out_ += close;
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
    out_ += ": ";
    return true;
  }

  bool Scalar() {
    const char c = s_[i_];
    if (c == '"') return String();
    if (c == '-' || IsDigit(c)) return Number();
    for (std::string_view lit : {"true", "false", "null"}) {
      if (s_.substr(i_, lit.size()) == lit) {
        out_.append(lit);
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
        out_.append(s_.substr(start, i_ - start));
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
    out_.append(s_.substr(start, i_ - start));
    return true;
  }
};

// A printable character: a letter, mark, number, punctuation or symbol, or
// the ASCII blank.
bool IsPrintable(char32_t cp) {
  if (cp == U' ') return true;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(cp))) {
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
      return false;
    default:
      return true;
  }
}

// The valid UTF-8 character at s[i] and its length; length 0 for an invalid byte.
std::pair<char32_t, size_t> DecodeAt(std::string_view s, size_t i) {
  utf8proc_int32_t cp = 0;
  const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                                  static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
  if (n <= 0) return {0, 0};
  return {static_cast<char32_t>(cp), static_cast<size_t>(n)};
}

}  // namespace

std::expected<std::string, std::string> IndentJson(std::string_view text, std::string_view prefix,
                                                   std::string_view indent) {
  return Indenter(text, prefix, indent).Run();
}

std::string QuoteLiteral(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      switch (c) {
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case '\a': out += "\\a"; continue;
        case '\b': out += "\\b"; continue;
        case '\f': out += "\\f"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        case '\v': out += "\\v"; continue;
        default: break;
      }
      if (c < 0x20 || c == 0x7F) {
        out += Sprintf("\\x%02x", c);
      } else {
        out += static_cast<char>(c);
      }
      continue;
    }
    auto [cp, n] = DecodeAt(text, i);
    if (n == 0) {
      out += Sprintf("\\x%02x", c);
      ++i;
      continue;
    }
    if (IsPrintable(cp)) {
      out.append(text.substr(i, n));
    } else if (cp < 0x10000) {
      out += Sprintf("\\u%04x", static_cast<unsigned>(cp));
    } else {
      out += Sprintf("\\U%08x", static_cast<unsigned>(cp));
    }
    i += n;
  }
  out += '"';
  return out;
}

// Quoting the text, turning each "\\\\u" of the literal into "\\u" and reading
// the literal back comes down to this: a run of k backslashes before "u" and
// four hexadecimal digits becomes k-1 backslashes and the character; before a
// non-printable character below U+10000 (which the literal writes as \uXXXX)
// it becomes k backslashes, "u" and the four digits; everything else stays.
std::string unicodeToChinese(std::string_view text) {
  if (text.find('\\') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const size_t bs = text.find('\\', i);
    if (bs == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, bs - i));
    size_t run = 0;
    while (bs + run < text.size() && text[bs + run] == '\\') ++run;
    const size_t after = bs + run;
    i = after;
    if (after >= text.size()) {
      out.append(run, '\\');
      break;
    }
    if (text[after] == 'u') {
      char32_t cp = 0;
      bool ok = after + 4 < text.size();
      for (size_t k = 1; ok && k <= 4; ++k) {
        const int v = common::HexDigitValue(text[after + k]);
        ok = v >= 0;
        cp = cp * 16 + static_cast<char32_t>(v < 0 ? 0 : v);
      }
      if (!ok || (cp >= 0xD800 && cp <= 0xDFFF)) {
        CliLogError(std::string("Failed to unquote string. Cause: invalid syntax"));
        return std::string(text);
      }
      out.append(run - 1, '\\');
      common::AppendUtf8(cp, out);
      i = after + 5;
      continue;
    }
    out.append(run, '\\');
    if (static_cast<unsigned char>(text[after]) >= 0x80) {
      auto [cp, n] = DecodeAt(text, after);
      if (n > 0 && cp < 0x10000 && !IsPrintable(cp)) {
        out += Sprintf("u%04x", static_cast<unsigned>(cp));
        i = after + n;
      }
    }
  }
  return out;
}

PrettyJson PrettyJsonText(std::string_view text) {
  auto indented = IndentJson(text, "", "  ");
  if (indented) {
    // Without a backslash there is no escape to convert: keep the text.
    if (indented->find('\\') == std::string::npos) return PrettyJson{std::move(*indented), {}};
    return PrettyJson{unicodeToChinese(*indented), {}};
  }
  common::CLIDebug("Failed to indent bytes. Cause: " + indented.error());
  return PrettyJson{unicodeToChinese(text),
                    common::GetMessageWithTwoParam("JSON_OR_XML_PARSE_FAIL_PRINT_ERROR", "json", indented.error())};
}

std::string PrettyJsonStr(std::string_view text) {
  PrettyJson p = PrettyJsonText(text);
  if (!p.warning.empty()) common::Warnln(p.warning);
  return std::move(p.text);
}

void UnicodeAndPrintPrettyJson(std::ostream* w, std::string_view text) {
  if (text.empty()) return;
  common::WriteText(w, PrettyJsonStr(text) + "\n");
}

}  // namespace orvex::util
