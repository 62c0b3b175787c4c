/*
 * Builds compact JSON by recursing through the value and appending to one shared string. A failure
 * at any depth comes straight back up through the calls, and the half-built text is dropped with
 * it. The halving of backslash pairs is a last pass over the finished text.
 */
#include "output/value_encoder.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "output/decoded_value.h"
#include "util/float_text.h"
#include "util/json_helpers.h"

namespace orvex::output {
namespace {

using jmespath::Type;
using jmespath::Value;

common::Result<void> Encode(const Value& v, std::string& out) {
  switch (v.type()) {
    case Type::Null:
    case Type::Expref:
      out += "null";
      return {};
    case Type::Boolean:
      out += v.json().get<bool>() ? "true" : "false";
      return {};
    case Type::Number: {
      // Integers are tried first, so that their digits do not pass through a double and lose
      // precision; other numbers take the double path below.
      if (AppendInteger(v, out)) return {};
      const double d = v.json().get<double>();
      // JSON has no form for NaN or the infinities, so one such number fails the whole encoding.
      if (!std::isfinite(d)) return common::Fail(common::CliErrorType{"json: unsupported value: " + util::FormatFloatShort(d)});
      out += util::FormatFloatJson(d);
      return {};
    }
    case Type::String:
      util::AppendJsonString(v.text(), true, out);
      return {};
    case Type::Array: {
      out += '[';
      for (size_t i = 0, n = v.size(); i < n; ++i) {
        if (i > 0) out += ',';
        if (auto r = Encode(v.at(i), out); !r) return r;
      }
      out += ']';
      return {};
    }
    case Type::Object: {
      out += '{';
      bool first = true;
      for (const auto& [key, member] : SortedMembers(v)) {
        if (!first) out += ',';
        first = false;
        util::AppendJsonString(key, true, out);
        out += ':';
        if (auto r = Encode(member, out); !r) return r;
      }
      out += '}';
      return {};
    }
  }
  return {};
}

}  // namespace

common::Result<std::string> EncodeValue(const Value& value, std::size_t expectedBytes) {
  std::string out;
  out.reserve(expectedBytes);
  if (auto r = Encode(value, out); !r) return common::Fail(r.error());
  util::HalveBackslashPairsInPlace(out);
  return out;
}

}  // namespace orvex::output
