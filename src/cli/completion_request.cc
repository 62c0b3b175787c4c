/*
 * Turns the line that bash is completing into a request and prints the suggestions that match its
 * last word. ParseAutoCompletionForBash reads the environment, converts the cursor to bytes and
 * calls ParseCompletion, which lets parseLineForAutoCompletion cut the words and then separates
 * options from positional words. Both printers use the same prefix filter; the bash one also
 * requotes values and drops the part that bash keeps, while the toolkit one writes JSON.
 * SingleQuoted and UnquoteSingle are a pair: a change to the quoting in one needs the same change
 * in the other.
 */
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
  // getenv gives null for an unset variable, from which a std::string must not be built; unset and
  // empty look the same to the callers.
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Reads a decimal integer with an optional sign that fits in 64 bits.
std::optional<long long> ParsePoint(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::string_view digits = text;
  bool negative = false;
  // from_chars accepts no leading "+", so the sign is taken off by hand: "+7" is read as 7.
  if (digits.front() == '+' || digits.front() == '-') {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  long long value = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Both tests are needed: a number out of range sets ec, while "7x" parses as 7 without an error
  // and only the end pointer shows the rest.
  if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
  return negative ? -value : value;
}

// Ignores case only if the caller has already lower-cased the word. An empty word lets every
// suggestion pass.
bool Passes(const Suggest& s, const std::string& lowerWord) { return common::ToLower(s.Text).starts_with(lowerWord); }

// bash expands these inside double quotes.
bool NeedsLiteralQuoting(std::string_view value) { return value.find_first_of("$`!") != std::string_view::npos; }

// `value` as one bash word in single quotes ('\'' for a quote inside).
std::string SingleQuoted(std::string_view value) {
  std::string out = "'";
  for (char c : value) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A value offered in double-quoted form that bash would expand is offered in
// single quotes instead, which bash takes literally.
Suggest ForBash(const Suggest& s) {
  const size_t eq = s.Text.find('=');
  if (eq == std::string::npos) return s;
  const std::string_view value = std::string_view(s.Text).substr(eq + 1);
  if (!value.starts_with('"') || !NeedsLiteralQuoting(value)) return s;
  const std::string literal = UnquoteValue(value);
  // UnquoteValue reports failure by returning its input. Decoding removes at least the two quotes,
  // so an equal result can only mean that the value was not a valid literal.
  if (literal == value) return s;
  return {s.Text.substr(0, eq + 1) + SingleQuoted(literal), s.Description};
}

// What bash must insert for `text`, which passed the filter for
// `currentWord`: bash replaces only what follows the word's last "=".
std::optional<std::string> BashReplacement(std::string_view text, std::string_view currentWord) {
  // `text` begins with the current word apart from case, so a position in the word fits it too.
  // For the word "--x=a=" the last "=" is at 5, and "--x=a=b" gives "b".
  const size_t cut = currentWord.rfind('=');
  if (cut == std::string_view::npos) return std::string(text);
  if (text.find('=') == std::string_view::npos) return std::nullopt;
  return std::string(text.substr(cut + 1));
}

// A bash single-quoted word ('...', a quote inside written '\''), as the
// shell printer offers values that bash must not expand; else unchanged.
std::string UnquoteSingle(std::string_view value) {
  std::string out;
  // Starts behind the opening quote. For 'it'\''s' the first quote found is at 3: "it" is copied,
  // the four characters '\'' become one quote, and the scan goes on at 7, where "s" and the
  // closing quote end it.
  size_t i = 1;
  for (;;) {
    const size_t close = value.find('\'', i);
    if (close == std::string_view::npos) return std::string(value);
    out.append(value.substr(i, close - i));
    if (close + 1 == value.size()) return out;
    // A quote before the end counts only as the start of '\'', and something must follow that
    // sequence, since the closing quote is still to come. 'a'b' fails the first test and comes
    // back whole.
    if (value.substr(close, 4) != "'\\''" || close + 4 >= value.size()) return std::string(value);
    out += '\'';
    i = close + 4;
  }
}

size_t CharCount(std::string_view line) {
  size_t n = 0;
  for (size_t i = 0; i < line.size(); ++n) {
    const size_t len = common::Utf8SequenceLength(line, i);
    // An invalid byte has length 0 and counts as one character. ByteOffsetOfChar steps the same
    // way, and its sum for a position past the end relies on that.
    i += len ? len : 1;
  }
  return n;
}

// bash counts COMP_POINT in characters when its locale is multibyte (the
// locale variables say UTF-8), in bytes otherwise.
bool LocaleIsUtf8() {
  // The order is the precedence of the locale variables, and the first non-empty one decides:
  // LC_ALL=C gives false even if LANG names UTF-8.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const std::string value = common::ToLower(EnvOrEmpty(name));
    if (value.empty()) continue;
    return value.find("utf-8") != std::string::npos || value.find("utf8") != std::string::npos;
  }
  return false;
}

}  // namespace

std::optional<Complete> ParseAutoCompletionForBash() {
  const std::string line = EnvOrEmpty("COMP_LINE");
  std::string point = EnvOrEmpty("COMP_POINT");
  if (LocaleIsUtf8()) {
    // Zero, negative and malformed positions go on unchanged, and ParseCompletion deals with them.
    if (auto chars = ParsePoint(point); chars && *chars > 0) point = std::to_string(ByteOffsetOfChar(line, *chars));
  }
  return ParseCompletion(line, point);
}

size_t ByteOffsetOfChar(std::string_view line, long long chars) {
  size_t i = 0;
  for (long long n = 0; n < chars && i < line.size(); ++n) {
    const size_t len = common::Utf8SequenceLength(line, i);
    i += len ? len : 1;
  }
  // A count beyond the line stays beyond it, as bash meant.
  return i < line.size() ? i : line.size() + size_t(std::max<long long>(0, chars - CharCount(line)));
}

std::optional<Complete> ParseCompletion(std::string_view line, std::string_view point) {
  if (line.empty()) return std::nullopt;
  auto parsed = ParsePoint(point);
  if (!parsed) return std::nullopt;
  // A negative cursor position cuts nothing: the line is then one empty word.
  const size_t cut = *parsed < 0 ? 0 : std::min<size_t>(size_t(*parsed), line.size());
  std::vector<std::string> words = parseLineForAutoCompletion(line, cut);
  Complete request;
  // The cursor is still in the program name, or there is no blank after it: the request exists but
  // is empty, unlike the failures above.
  if (words.size() == 1) return request;
  request.CurrentArgs = words.back();
  words.pop_back();
  std::vector<std::string> rest;
  // Walks from the end so that the options are stored last typed first; the positional words are
  // turned round again below. A value after a blank counts as positional: "--limit 1" puts "1"
  // into Args.
  for (auto it = words.rbegin(); it != words.rend(); ++it) {
    if (it->starts_with("-")) {
      request.Parameter.push_back(*it);
    } else {
      rest.push_back(*it);
    }
  }
  std::reverse(rest.begin(), rest.end());
  // The first positional word is the program name and is dropped. The test keeps begin() + 1
  // within the vector when only options were typed.
  if (!rest.empty()) request.Args.assign(rest.begin() + 1, rest.end());
  return request;
}

std::vector<std::string> parseLineForAutoCompletion(std::string_view line, size_t length) {
  const std::string_view cut = line.substr(0, std::min(length, line.size()));
  std::vector<std::string> words;
  std::string word;
  bool inQuotes = false, inSingleQuotes = false;
  for (size_t i = 0; i < cut.size();) {
    const size_t n = common::Utf8SequenceLength(cut, i);
    if (n == 0) {
      word += "\xEF\xBF\xBD";  // U+FFFD for an invalid byte
      ++i;
      continue;
    }
    const char c = cut[i];
    // Blanks split words only outside quotes, and a run of blanks adds no empty words.
    if (n == 1 && (c == ' ' || c == '\t')) {
      if (inQuotes || inSingleQuotes) {
        word += c;
      } else if (!word.empty()) {
        words.push_back(std::move(word));
        // A moved-from string has an unspecified value, so it is cleared before the next word is
        // built.
        word.clear();
      }
    } else if (n == 1 && c == '"' && !inSingleQuotes) {
      word += c;
      // A quote behind a single backslash doesn't switch the state, one behind two does. The first
      // half covers a backslash at offset 0, where there is no byte before it to look at. The
      // quote itself stays in the word either way.
      const bool escaped = (i == 1 && cut[0] == '\\') || (i >= 2 && cut[i - 1] == '\\' && cut[i - 2] != '\\');
      if (!escaped) inQuotes = !inQuotes;
    } else if (n == 1 && c == '\'' && !inQuotes) {
      // Single quotes, in which the shell printer offers values bash must
      // not expand, hold blanks as well.
      word += c;
      inSingleQuotes = !inSingleQuotes;
    } else {
      word.append(cut.substr(i, n));
    }
    i += n;
  }
  // Added even when empty: "a " gives "a" and "", which tells the caller that a new word has
  // begun. An unclosed quote ends up here with its blanks.
  words.push_back(std::move(word));
  return words;
}

void PrintAutoComplete(std::ostream& out, const std::vector<Suggest>& suggestions, std::string_view currentWord) {
  const std::string word = common::ToLower(currentWord);
  for (const Suggest& s : suggestions) {
    // Requoting comes before the filter, so the typed word is compared with the form that will be
    // inserted: --v="a no longer matches a value now offered as 'a$(id)'.
    const Suggest quoted = ForBash(s);
    if (!Passes(quoted, word)) continue;
    if (auto text = BashReplacement(quoted.Text, currentWord)) out << *text << "\n";
  }
}

void PrintAutoCompleteForToolKit(std::ostream& out, const std::vector<Suggest>& suggestions,
                                 std::string_view currentWord) {
  // No suggestions at all print nothing, while a list that the filter empties prints "null".
  if (suggestions.empty()) return;
  const std::string word = common::ToLower(currentWord);
  const bool afterEquals = currentWord.find('=') != std::string_view::npos;
  // The ordered type keeps "Text" before "Description" in the output.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Suggest& s : suggestions) {
    if (!Passes(s, word)) continue;
    std::string text = s.Text;
    if (afterEquals) {
      // The whole value after the first "=", further "=" included.
      const size_t eq = text.find('=');
      if (eq == std::string::npos) continue;
      text.erase(0, eq + 1);
    }
    list.push_back({{"Text", text}, {"Description", s.Description}});
  }
  if (list.empty()) {
    out << "null\n";
    return;
  }
  auto line = util::EncodeJson(list, {.sortKeys = false});
  if (line) out << *line << "\n";
}

void sortPromptSuggest(std::vector<Suggest>& suggestions) {
  static constexpr std::string_view kRegion = "--cli-region";
  static constexpr std::string_view kRequired = "(required) ";
  std::sort(suggestions.begin(), suggestions.end(), [](const Suggest& a, const Suggest& b) {
    // Two region entries must compare as equal, because std::sort needs a strict order; hence the
    // test of b instead of a plain true.
    if (a.Text == kRegion) return b.Text != kRegion;
    if (b.Text == kRegion) return false;
    const bool ar = a.Description.starts_with(kRequired), br = b.Description.starts_with(kRequired);
    if (ar != br) return ar;
    return a.Text < b.Text;
  });
}

std::string UnquoteValue(std::string_view value) {
  const std::string original(value);
  if (value.size() >= 2 && value.front() == '`' && value.back() == '`') {
    std::string_view inner = value.substr(1, value.size() - 2);
    return inner.find('`') == std::string_view::npos ? std::string(inner) : original;
  }
  // Needs one character between the quotes; ForBash never produces an empty pair, since it
  // requotes only values that contain "$", "`" or "!".
  if (value.size() >= 3 && value.front() == '\'' && value.back() == '\'') return UnquoteSingle(value);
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
    // Steps to the character after the backslash; a backslash at the very end has none, so the
    // text is no literal.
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
        // Both hex digits must lie inside the quotes. "\x7f" gives 7 * 16 + 15 = 127.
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
        // Surrogates and numbers above 0x10FFFF are not characters that UTF-8 can encode.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return original;
        common::AppendUtf8(cp, out);
        // Leaves i on the last digit; the loop's own increment then moves past it.
        i += digits;
        break;
      }
      default: return original;
    }
  }
  return out;
}

}  // namespace orvex::cli
