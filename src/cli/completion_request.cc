#include "cli/completion_request.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "common/text.h"
#include "util/json_helpers.h"

namespace orvex::cli {
namespace {

std::string EnvOrEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Reads a decimal integer with an optional sign that fits in 64 bits.
std::optional<long long> ParsePoint(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::string_view digits = text;
  bool negative = false;
  if (digits.front() == '+' || digits.front() == '-') {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  long long value = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
  return negative ? -value : value;
}

// Length of the UTF-8 sequence that starts at s[i], or 0 when it is invalid.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

// The part of `text` between its first and second "=" (or to the end).
std::optional<std::string> SecondPiece(std::string_view text) {
  const size_t first = text.find('=');
  if (first == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(first + 1);
  return std::string(rest.substr(0, rest.find('=')));
}

std::vector<Suggest> Select(const std::vector<Suggest>& suggestions, std::string_view currentWord) {
  const std::string word = common::ToLower(currentWord);
  const bool afterEquals = currentWord.find('=') != std::string_view::npos;
  std::vector<Suggest> out;
  for (const Suggest& s : suggestions) {
    if (!common::ToLower(s.Text).starts_with(word)) continue;
    if (!afterEquals) {
      out.push_back(s);
    } else if (auto piece = SecondPiece(s.Text)) {
      out.push_back({*piece, s.Description});
    }
  }
  return out;
}

}  // namespace

std::optional<Complete> ParseAutoCompletionForBash() {
  return ParseCompletion(EnvOrEmpty("COMP_LINE"), EnvOrEmpty("COMP_POINT"));
}

std::optional<Complete> ParseCompletion(std::string_view line, std::string_view point) {
  if (line.empty()) return std::nullopt;
  auto parsed = ParsePoint(point);
  if (!parsed) return std::nullopt;
  // A negative cursor position cuts nothing: the line is then one empty word.
  const size_t cut = *parsed < 0 ? 0 : std::min<size_t>(size_t(*parsed), line.size());
  std::vector<std::string> words = parseLineForAutoCompletion(line, cut);
  Complete request;
  if (words.size() == 1) return request;
  request.CurrentArgs = words.back();
  words.pop_back();
  std::vector<std::string> rest;
  for (auto it = words.rbegin(); it != words.rend(); ++it) {
    if (it->starts_with("-")) {
      request.Parameter.push_back(*it);
    } else {
      rest.push_back(*it);
    }
  }
  std::reverse(rest.begin(), rest.end());
  if (!rest.empty()) request.Args.assign(rest.begin() + 1, rest.end());
  return request;
}

std::vector<std::string> parseLineForAutoCompletion(std::string_view line, size_t length) {
  const std::string_view cut = line.substr(0, std::min(length, line.size()));
  std::vector<std::string> words;
  std::string word;
  bool inQuotes = false;
  for (size_t i = 0; i < cut.size();) {
    const size_t n = Utf8SequenceLength(cut, i);
    if (n == 0) {
      word += "\xEF\xBF\xBD";  // U+FFFD for an invalid byte
      ++i;
      continue;
    }
    const char c = cut[i];
    if (n == 1 && (c == ' ' || c == '\t')) {
      if (inQuotes) {
        word += c;
      } else if (!word.empty()) {
        words.push_back(std::move(word));
        word.clear();
      }
    } else if (n == 1 && c == '"') {
      word += c;
      const bool escaped = (i == 1 && cut[0] == '\\') || (i >= 2 && cut[i - 1] == '\\' && cut[i - 2] != '\\');
      if (!escaped) inQuotes = !inQuotes;
    } else {
      word.append(cut.substr(i, n));
    }
    i += n;
  }
  words.push_back(std::move(word));
  return words;
}

void PrintAutoComplete(std::ostream& out, const std::vector<Suggest>& suggestions, std::string_view currentWord) {
  for (const Suggest& s : Select(suggestions, currentWord)) out << s.Text << "\n";
}

void PrintAutoCompleteForToolKit(std::ostream& out, const std::vector<Suggest>& suggestions,
                                 std::string_view currentWord) {
  if (suggestions.empty()) return;
  const std::vector<Suggest> selected = Select(suggestions, currentWord);
  if (selected.empty()) {
    out << "null\n";
    return;
  }
  // Members must stay in the order Text, Description, so the array is
  // written by hand around the encoder's string escaping.
  std::string line = "[";
  for (size_t i = 0; i < selected.size(); ++i) {
    if (i) line += ",";
    line += "{\"Text\":" + util::EncodeCompactJson(selected[i].Text) +
            ",\"Description\":" + util::EncodeCompactJson(selected[i].Description) + "}";
  }
  line += "]";
  out << util::HalveBackslashPairs(line) << "\n";
}

void sortPromptSuggest(std::vector<Suggest>& suggestions) {
  static constexpr std::string_view kRegion = "--cli-region";
  static constexpr std::string_view kRequired = "(required) ";
  std::sort(suggestions.begin(), suggestions.end(), [](const Suggest& a, const Suggest& b) {
    if (a.Text == kRegion) return b.Text != kRegion;
    if (b.Text == kRegion) return false;
    const bool ar = a.Description.starts_with(kRequired), br = b.Description.starts_with(kRequired);
    if (ar != br) return ar;
    return a.Text < b.Text;
  });
}

std::string QuoteValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (size_t i = 0; i < value.size();) {
    const size_t n = Utf8SequenceLength(value, i);
    const unsigned char c = static_cast<unsigned char>(value[i]);
    if (n == 0) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
      ++i;
      continue;
    }
    if (n == 1) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        default:
          if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
          } else {
            out += char(c);
          }
      }
    } else {
      out.append(value.substr(i, n));
    }
    i += n;
  }
  out += "\"";
  return out;
}

std::string UnquoteValue(std::string_view value) {
  const std::string original(value);
  if (value.size() >= 2 && value.front() == '`' && value.back() == '`') {
    std::string_view inner = value.substr(1, value.size() - 2);
    return inner.find('`') == std::string_view::npos ? std::string(inner) : original;
  }
  if (value.size() >= 3 && value.front() == '\'' && value.back() == '\'') {
    std::string_view inner = value.substr(1, value.size() - 2);
    return Utf8SequenceLength(inner, 0) == inner.size() && inner != "'" ? std::string(inner) : original;
  }
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return original;
  std::string out;
  const std::string_view inner = value.substr(1, value.size() - 2);
  for (size_t i = 0; i < inner.size(); ++i) {
    char c = inner[i];
    if (c == '"') return original;  // an unescaped quote inside: not a literal
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= inner.size()) return original;
    switch (inner[i]) {
      case 'a': out += '\a'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'v': out += '\v'; break;
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'x': {
        if (i + 2 >= inner.size()) return original;
        int hi = common::HexDigitValue(inner[i + 1]), lo = common::HexDigitValue(inner[i + 2]);
        if (hi < 0 || lo < 0) return original;
        out += char(hi * 16 + lo);
        i += 2;
        break;
      }
      case 'u':
      case 'U': {
        const size_t digits = inner[i] == 'u' ? 4 : 8;
        if (i + digits >= inner.size()) return original;
        uint32_t cp = 0;
        for (size_t k = 1; k <= digits; ++k) {
          int h = common::HexDigitValue(inner[i + k]);
          if (h < 0) return original;
          cp = cp * 16 + uint32_t(h);
        }
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return original;
        common::AppendUtf8(cp, out);
        i += digits;
        break;
      }
      default: return original;
    }
  }
  return out;
}

}  // namespace orvex::cli
