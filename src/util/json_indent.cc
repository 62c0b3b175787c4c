#include "util/json_indent.h"

#include <utf8proc.h>

#include <algorithm>
#include <vector>

#include "common/console.h"
#include "common/messages.h"
#include "common/text.h"
#include "util/checked_json_indent.h"
#include "util/json_indenter.h"
#include "util/log.h"

namespace orvex::util {
namespace {

using common::Sprintf;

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

bool NestsDeeperThan(std::string_view text, int limit) {
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
      }
    } else if (c == '{' || c == '[') {
      if (++depth > limit) return true;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return false;
}

std::string TooDeepMessage() {
  return Sprintf("exceeded max depth of %d nested objects and lists", kMaxJsonNesting);
}

std::expected<std::string, std::string> IndentJson(std::string_view text, std::string_view prefix,
                                                   std::string_view indent) {
  return Indenter(text, prefix, indent, Indenter::Output{}).Run();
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
namespace {

// The conversion of unicodeToChinese into `out`, or only its check when
// `out` is nullptr; false when one escape cannot be converted.
bool ConvertEscapes(std::string_view text, std::string* out) {
  auto put = [out](std::string_view part) {
    if (out) out->append(part);
  };
  auto backslashes = [out](size_t n) {
    if (out) out->append(n, '\\');
  };
  size_t i = 0;
  while (i < text.size()) {
    const size_t bs = text.find('\\', i);
    if (bs == std::string_view::npos) {
      put(text.substr(i));
      break;
    }
    put(text.substr(i, bs - i));
    size_t run = 0;
    while (bs + run < text.size() && text[bs + run] == '\\') ++run;
    const size_t after = bs + run;
    i = after;
    if (after >= text.size()) {
      backslashes(run);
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
      if (!ok || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
      backslashes(run - 1);
      if (out) common::AppendUtf8(cp, *out);
      i = after + 5;
      continue;
    }
    backslashes(run);
    if (static_cast<unsigned char>(text[after]) >= 0x80) {
      auto [cp, n] = DecodeAt(text, after);
      if (n > 0 && cp < 0x10000 && !IsPrintable(cp)) {
        put(Sprintf("u%04x", static_cast<unsigned>(cp)));
        i = after + n;
      }
    }
  }
  return true;
}

void LogUnconvertible() { CliLogError(std::string("Failed to unquote string. Cause: invalid syntax")); }

}  // namespace

std::string unicodeToChinese(std::string_view text) {
  if (text.find('\\') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  if (ConvertEscapes(text, &out)) return out;
  LogUnconvertible();
  return std::string(text);
}

bool StreamPrettyJson(std::string_view text, std::ostream* w, bool checked, std::span<const JsonCut> cuts) {
  // A first pass checks the text (nothing may be printed of a text that is
  // not JSON) and whether its escapes can all be converted.
  if (!checked && !Indenter(text, "", "  ", Indenter::Output{.kind = Indenter::Output::Kind::None}).Run()) {
    return false;
  }
  const bool hasEscapes = text.find('\\') != std::string_view::npos;
  const bool convert = hasEscapes && ConvertEscapes(text, nullptr);
  if (hasEscapes && !convert) LogUnconvertible();
  auto sink = [w](std::string_view piece) { common::WriteText(w, piece); };
  if (checked) {
    IndentCheckedJson(text, "", "  ", convert, sink, cuts);
  } else {
    Indenter::Output pieces{.kind = Indenter::Output::Kind::Pieces, .sink = sink, .convertEscapes = convert};
    (void)Indenter(text, "", "  ", std::move(pieces)).Run();
  }
  common::WriteText(w, "\n");
  return true;
}

std::size_t HeldLayoutLimit(std::size_t textSize) {
  return std::max(kHeldLayoutFloor, textSize * kHeldLayoutRatio);
}

PrettyJson PrettyJsonText(std::string_view text) {
  const std::size_t limit = HeldLayoutLimit(text.size());
  Indenter indenter(text, "", "  ", Indenter::Output{.limit = limit});
  auto indented = indenter.Run();
  // A text that is not JSON says so, however large its layout so far.
  if (indenter.TooLarge() && (indented || indented.error().empty())) {
    return PrettyJson{unicodeToChinese(text),
                      common::GetMessageWithOneParam("JSON_TOO_LARGE_TO_INDENT_TIPS", std::to_string(limit))};
  }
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
