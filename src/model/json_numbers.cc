/*
 * Parses JSON so that integers too wide for 64 bits keep all their digits instead of being rounded
 * to a double. While the tree is built, such a number is stored as a string made of a mark and its
 * digits. Code that reads the tree asks KeptIntegerDigits whether a string is one of these, and
 * text produced from the tree goes through a Restore function that takes the marks out again. Both
 * depend on the mark used for parsing, which lives as long as the process, so a tree has to be
 * restored in the run that parsed it.
 */
#include "model/json_numbers.h"

#include <openssl/rand.h>

#include <cstdio>

#include "util/hex.h"
#include "util/json_indent.h"

namespace orvex::model {
namespace {

// The mark in front of the digits: a word no typed value holds, with a
// random part drawn once per run so that no file can carry it either.
const std::string& Mark() {
  static const std::string mark = [] {
    unsigned char bytes[8] = {0};
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
      for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(0x5a ^ (i * 37));
    }
    const std::string_view raw(reinterpret_cast<const char*>(bytes), sizeof bytes);
    // Letters, digits, hyphens and a colon need no escaping in JSON, so an encoder writes the mark
    // unchanged and Restore can find it by plain search.
    return "orvex-long-integer-" + util::HexEncode(raw) + ":";
  }();
  return mark;
}

// Accepts "-12" but not "-", "1.5" or "1e3": a number written with a fraction or an exponent stays
// a float.
bool IsIntegerLiteral(std::string_view s) {
  if (!s.empty() && s.front() == '-') s.remove_prefix(1);
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The library's tree builder, except that a long integer becomes marked text.
template <typename Json>
class KeepingIntegers {
 public:
  // With false the builder records a parse error instead of throwing it. It fills `root` by
  // reference, so `root` must outlive this object.
  explicit KeepingIntegers(Json& root) : dom_(root, false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(typename Json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(typename Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(typename Json::number_float_t v, const typename Json::string_t& text) {
    // Integers that fit 64 bits arrive as integers; one here did not fit.
    if (IsIntegerLiteral(text)) {
      // For example, 18446744073709551615 still fits an unsigned 64-bit value, but
      // 18446744073709551616 arrives here with its source text and is stored as mark +
      // "18446744073709551616". A minus sign stays with the digits. The text needs a named
      // variable because string() takes a non-const reference.
      typename Json::string_t marked = Mark() + text;
      return dom_.string(marked);
    }
    return dom_.number_float(v, text);
  }
  bool string(typename Json::string_t& v) { return dom_.string(v); }
  bool binary(typename Json::binary_t& v) { return dom_.binary(v); }
  // Deeper() must come first: when it returns false the builder opens nothing, and the false
  // result makes the parser stop.
  bool start_object(std::size_t n) { return Deeper() && dom_.start_object(n); }
  bool key(typename Json::string_t& v) { return dom_.key(v); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return Deeper() && dom_.start_array(n); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t pos, const std::string& token, const Exception& ex) {
    return dom_.parse_error(pos, token, ex);
  }
  bool errored() const { return dom_.is_errored() || tooDeep_; }

 private:
  // Deeper documents are refused: encoding and walking them would exhaust
  // the stack.
  bool Deeper() {
    // Exactly kMaxJsonNesting open levels are accepted and the next one is refused. The end
    // handlers count back down, so siblings do not add up.
    if (++depth_ <= util::kMaxJsonNesting) return true;
    tooDeep_ = true;
    return false;
  }

  int depth_ = 0;
  bool tooDeep_ = false;
  nlohmann::detail::json_sax_dom_parser<Json> dom_;
};

template <typename Json>
std::optional<Json> Parse(std::string_view text) {
  Json root;
  KeepingIntegers<Json> sax(root);
  bool ok = false;
  try {
    ok = Json::sax_parse(text, &sax);
  } catch (const nlohmann::json::exception&) {
    ok = false;
  }
  // A failed parse gives nullopt, not the partly built tree. The text "null" is a success and
  // gives an optional holding a JSON null.
  if (!ok || sax.errored()) return std::nullopt;
  return root;
}

template <typename Json>
std::optional<std::string> Digits(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  const auto& s = value.template get_ref<const std::string&>();
  if (!s.starts_with(Mark())) return std::nullopt;
  return s.substr(Mark().size());
}

// Replaces every `open` + mark + digits + `close` by the digits.
std::string Restore(std::string_view text, std::string_view open, std::string_view close) {
  // The opening quote is part of the search text, so in JSON a mark in the middle of a longer
  // string does not match.
  const std::string needle = std::string(open) + Mark();
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  for (size_t at; (at = text.find(needle, from)) != std::string_view::npos;) {
    size_t end = at + needle.size();
    if (end < text.size() && text[end] == '-') ++end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    // Something other than `close` follows the digits, so this is not a whole kept integer: it is
    // copied as it stands and the search resumes behind it. With an empty `close` the test cannot
    // fail.
    if (text.substr(end, close.size()) != close) {
      out.append(text.substr(from, end - from));
      from = end;
      continue;
    }
    out.append(text.substr(from, at - from));
    // Between the needle and `end` lie just the sign and digits; the quotes on both sides are left
    // out, so "<mark>-12" in quotes becomes a bare -12.
    out.append(text.substr(at + needle.size(), end - at - needle.size()));
    from = end + close.size();
  }
  out.append(text.substr(from));
  return out;
}

}  // namespace

std::optional<nlohmann::json> ParseJsonKeepingIntegers(std::string_view text) {
  return Parse<nlohmann::json>(text);
}

// The ordered tree keeps object keys as the document lists them, where nlohmann::json sorts them.
std::optional<nlohmann::ordered_json> ParseOrderedJsonKeepingIntegers(std::string_view text) {
  return Parse<nlohmann::ordered_json>(text);
}

std::optional<std::string> KeptIntegerDigits(const nlohmann::json& value) { return Digits(value); }
std::optional<std::string> KeptIntegerDigits(const nlohmann::ordered_json& value) { return Digits(value); }

// For encoded JSON: the quotes go together with the mark, which turns the string back into a
// number.
std::string RestoreKeptIntegersInJson(std::string_view encoded) { return Restore(encoded, "\"", "\""); }

// For text in which the string's content was written without its quotes; any quotes around a mark
// stay.
std::string RestoreKeptIntegersInText(std::string_view text) { return Restore(text, "", ""); }

}  // namespace orvex::model
