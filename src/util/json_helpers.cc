/*
 * Writes nlohmann values as text. One recursive template serves both json and ordered_json,
 * appending to a single output string and handing the first error straight up. The public
 * functions are thin layers over it: some halve the backslashes of the compact text, and the
 * indenting ones then pass that halved text to IndentJson. Scalar parameter texts and
 * percent-encoding stand apart and do not go through the encoder.
 */
#include "util/json_helpers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/messages.h"
#include "common/text.h"
#include "util/float_text.h"
#include "util/json_indent.h"

namespace orvex::util {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Each turn consumes one ASCII byte, one invalid byte or one whole UTF-8 sequence, so `i` stays at
// the start of a character. DEL (0x7F) passes through unescaped.
void EncodeString(std::string_view s, bool escapeHtml, std::string& out) {
  out += '"';
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80 && !(escapeHtml && (c == '<' || c == '>' || c == '&'))) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (c < 0x80) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
      }
      ++i;
      continue;
    }
    const size_t n = common::Utf8SequenceLength(s, i);
    if (n == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    // U+2028 and U+2029 (E2 80 A8 / E2 80 A9) break some JavaScript readers.
    if (n == 3 && c == 0xE2 && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0xA8) {
      // The mask 0xFE let both 0xA8 and 0xA9 through; the full last byte now tells which of the
      // two it is.
      out += static_cast<unsigned char>(s[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
    } else {
      out.append(s.substr(i, n));
    }
    i += n;
  }
  out += '"';
}

// Recurses once per nesting level. On failure `out` keeps what was written before the bad value,
// so callers must drop it.
template <class J>
common::Result<void> EncodeValue(const J& v, const JsonEncodeOptions& o, std::string& out) {
  switch (v.type()) {
    case nlohmann::json::value_t::null:
      out += "null";
      return {};
    case nlohmann::json::value_t::boolean:
      out += v.template get<bool>() ? "true" : "false";
      return {};
    case nlohmann::json::value_t::number_integer:
      out += std::to_string(v.template get<std::int64_t>());
      return {};
    // Kept apart from the signed case because values above the int64 maximum, such as
    // 18446744073709551615, would not survive a conversion to int64.
    case nlohmann::json::value_t::number_unsigned:
      out += std::to_string(v.template get<std::uint64_t>());
      return {};
    case nlohmann::json::value_t::number_float: {
      const double d = v.template get<double>();
      if (!std::isfinite(d)) return common::Fail(common::CliErrorType{"json: unsupported value: " + FormatFloatShort(d)});
      out += FormatFloatJson(d);
      return {};
    }
    case nlohmann::json::value_t::string:
      EncodeString(v.template get_ref<const std::string&>(), o.escapeHtml, out);
      return {};
    case nlohmann::json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& e : v) {
        if (!first) out += ',';
        first = false;
        if (auto r = EncodeValue(e, o, out); !r) return r;
      }
      out += ']';
      return {};
    }
    case nlohmann::json::value_t::object: {
      // Pointers into `v`, so sorting moves no keys or values; `v` must stay unchanged until the
      // loop below ends.
      std::vector<std::pair<const std::string*, const J*>> members;
      members.reserve(v.size());
      for (auto it = v.begin(); it != v.end(); ++it) members.emplace_back(&it.key(), &it.value());
      if (o.sortKeys) {
        std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
      }
      out += '{';
      bool first = true;
      for (const auto& [key, member] : members) {
        if (!first) out += ',';
        first = false;
        EncodeString(*key, o.escapeHtml, out);
        out += ':';
        if (auto r = EncodeValue(*member, o, out); !r) return r;
      }
      out += '}';
      return {};
    }
    // Binary and discarded values end up here.
    default:
      return common::Fail(common::CliErrorType{"json: unsupported type: " + std::string(v.type_name())});
  }
}

template <class J>
common::Result<std::string> Encode(const J& value, JsonEncodeOptions options) {
  std::string out;
  if (auto r = EncodeValue(value, options, out); !r) return common::Fail(r.error());
  return out;
}

template <class J>
common::Result<std::string> WithIndent(const J& value, std::string_view prefix, std::string_view indent,
                                       bool sortKeys) {
  // The order matters: IndentJson must see the halved text, since that is what gets printed. The
  // value C:\Users becomes "C:\Users" after halving, where \U is no JSON escape, so indenting
  // fails; a\b becomes "a\b", which still reads as an escape and passes.
  auto compact = Encode(value, JsonEncodeOptions{.sortKeys = sortKeys});
  if (!compact) return compact;
  auto indented = IndentJson(HalveBackslashPairs(*compact), prefix, indent);
  if (!indented) return common::Fail(common::CliErrorType{indented.error()});
  return std::move(*indented);
}

// Unlike EncodeValue, a string comes back without quotes or escapes and a double without an
// exponent. Null, lists and objects are refused.
template <class J>
common::Result<std::string> ScalarText(std::string_view name, const J& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::string:
      return value.template get<std::string>();
    case nlohmann::json::value_t::boolean:
      return std::string(value.template get<bool>() ? "true" : "false");
    case nlohmann::json::value_t::number_integer:
      return std::to_string(value.template get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned:
      return std::to_string(value.template get<std::uint64_t>());
    case nlohmann::json::value_t::number_float:
      return FormatFloatDecimal(value.template get<double>());
    default:
      return common::Fail(common::UseTagError(common::GetMessageWithOneParam("PARAM_UNKNOW_TYPE_ERROR", name)));
  }
}

}  // namespace

void AppendJsonString(std::string_view text, bool escapeHtml, std::string& out) { EncodeString(text, escapeHtml, out); }

common::Result<std::string> EncodeJson(const nlohmann::json& value, JsonEncodeOptions options) {
  return Encode(value, options);
}

common::Result<std::string> EncodeJson(const nlohmann::ordered_json& value, JsonEncodeOptions options) {
  return Encode(value, options);
}

std::string EncodeCompactJson(const nlohmann::json& value) {
  auto r = Encode(value, {});
  if (r) return std::move(*r);
  // Only a non-finite number fails; write it as JSON can: null.
  nlohmann::json copy = value;
  // A work list instead of recursion. The pointers into `copy` stay valid because numbers are
  // overwritten in place and no container grows or shrinks.
  std::vector<nlohmann::json*> todo{&copy};
  while (!todo.empty()) {
    nlohmann::json* j = todo.back();
    todo.pop_back();
    if (j->is_number_float() && !std::isfinite(j->get<double>())) *j = nullptr;
    if (j->is_structured()) {
      for (auto& e : *j) todo.push_back(&e);
    }
  }
  // Should this encoding fail too, the whole text becomes null, so callers get JSON in any case.
  return Encode(copy, {}).value_or("null");
}

std::string HalveBackslashPairs(std::string_view text) {
  std::string out(text);
  HalveBackslashPairsInPlace(out);
  return out;
}

void HalveBackslashPairsInPlace(std::string& text) {
  // The write position never passes the read position, which makes the work in place possible.
  // Three backslashes become two: the first pair gives one, the odd one left is kept.
  size_t kept = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    text[kept++] = text[i];
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') ++i;
  }
  text.resize(kept);
}

common::Result<std::string> ToEscapeByte(const nlohmann::json& value) {
  auto r = Encode(value, {});
  if (!r) return r;
  return HalveBackslashPairs(*r);
}

common::Result<std::string> ToEscapeByte(const nlohmann::ordered_json& value, bool sortKeys) {
  auto r = Encode(value, JsonEncodeOptions{.sortKeys = sortKeys});
  if (!r) return r;
  return HalveBackslashPairs(*r);
}

common::Result<std::string> ConvertMapToJsonStr(const nlohmann::json* value) {
  // A null pointer means no value and gives "{}"; a pointer to a JSON null is a value and gives
  // "null".
  if (value == nullptr) return std::string("{}");
  return ToEscapeByte(*value);
}

common::Result<std::string> ConvertMapToJsonStr(const nlohmann::ordered_json* value) {
  if (value == nullptr) return std::string("{}");
  return ToEscapeByte(*value);
}

// Without this overload a literal nullptr would be ambiguous between the two pointer versions.
common::Result<std::string> ConvertMapToJsonStr(std::nullptr_t) { return std::string("{}"); }

common::Result<std::string> ToEscapeByteWithIndent(const nlohmann::json& value, std::string_view prefix,
                                                   std::string_view indent) {
  return WithIndent(value, prefix, indent, true);
}

common::Result<std::string> ToEscapeByteWithIndent(const nlohmann::ordered_json& value, std::string_view prefix,
                                                   std::string_view indent) {
  // Keys are sorted here even for ordered_json, so the insertion order is lost.
  return WithIndent(value, prefix, indent, true);
}

common::Result<std::string> InterfaceToString(std::string_view name, const nlohmann::json& value) {
  return ScalarText(name, value);
}

common::Result<std::string> InterfaceToString(std::string_view name, const nlohmann::ordered_json& value) {
  return ScalarText(name, value);
}

std::string escape(std::string_view text) {
  auto unreserved = [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
  };
  std::string out;
  // The worst case, three characters for each byte, so the string does not grow in the loop.
  out.reserve(text.size() * 3);
  for (char ch : text) {
    // Through unsigned char, as a negative char would give a negative index into the digits. The
    // two bytes of "é" give %C3%A9. A "%" is encoded as well, so encoding a text twice changes it
    // again.
    const auto c = static_cast<unsigned char>(ch);
    if (unreserved(c)) {
      out += ch;
    } else {
      constexpr char kUpperHex[] = "0123456789ABCDEF";
      out += '%';
      out += kUpperHex[c >> 4];
      out += kUpperHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace orvex::util
