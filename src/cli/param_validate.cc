#include "cli/param_validate.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "util/json_helpers.h"
#include "common/messages.h"
#include "model/number_text.h"

namespace orvex::cli {
namespace {

common::CliErrorType WrongType(const common::InnerParam& api, std::string_view name) {
  return common::CliErrorType{common::GetMessageWithTwoParam("PARAM_INVALID_TYPE_VALUE_ERROR", api.ParamType, name)};
}

bool HasMinimum(const common::InnerParam& api) { return api.Minimum != common::kNoMinimum; }
bool HasMaximum(const common::InnerParam& api) { return api.Maximum != common::kNoMaximum; }

// The bound checks shared by integers and floating-point numbers.
common::Result<void> CheckBounds(const common::InnerParam& api, std::string_view name, double v) {
  const bool lower = HasMinimum(api), upper = HasMaximum(api);
  std::string bound;
  if (lower && v < api.Minimum) {
    bound = upper ? convertMinAndMaxValue(api.Minimum, api.Maximum) : convertMinValue(api.Minimum);
  } else if (upper && v > api.Maximum) {
    bound = lower ? convertMinAndMaxValue(api.Minimum, api.Maximum) : convertMaxValue(api.Maximum);
  } else {
    return {};
  }
  return common::Fail(common::CliErrorType{common::GetMessageWithTwoParam("PARAM_OUT_OF_RANGE_ERROR", name, bound)});
}

bool ParseInt64(std::string_view s, long long& out) {
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s.front() == '-') return false;
  }
  if (s.empty()) return false;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size();
}

bool ParseDouble(std::string_view s, double& out) {
  if (s.empty() || std::isspace(static_cast<unsigned char>(s.front()))) return false;
  // The "nan(...)" form is a C extension no user types for a number.
  if (s.find('(') != std::string_view::npos) return false;
  const std::string text(s);
  errno = 0;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return false;
  // Overflow is refused; underflow to zero is an ordinary small number.
  if (errno == ERANGE && std::isinf(out)) return false;
  return true;
}

}  // namespace

common::Result<nlohmann::json> IsBaseTypeValueValid(const common::InnerParam& api, std::string_view type,
                                                    std::string_view name, std::string_view value) {
  if (type == "string" || type == "file") {
    if (auto r = IsStringValueValid(api, name, value); !r) return common::Fail(r.error());
    return nlohmann::json(std::string(value));
  }
  if (type == "integer") {
    auto r = IsIntegerValueValid(api, name, value);
    if (!r) return common::Fail(r.error());
    return nlohmann::json(*r);
  }
  if (type == "number" || type == "float") {
    auto r = IsFloatValueValid(api, name, value);
    if (!r) return common::Fail(r.error());
    return nlohmann::json(*r);
  }
  if (type == "boolean") {
    auto r = IsBoolValueValid(api, name, value);
    if (!r) return common::Fail(r.error());
    return nlohmann::json(*r);
  }
  return nlohmann::json(std::string(value));
}

common::Result<void> checkNotBodyParam(std::string_view name, std::string_view value,
                                       const common::InnerParam& api) {
  if (api.Position == "body" || api.ParamType.starts_with("!")) return {};
  auto r = IsBaseTypeValueValid(api, api.ParamType, name, value);
  if (!r) return common::Fail(r.error());
  return {};
}

common::Result<void> IsStringValueValid(const common::InnerParam& api, std::string_view name,
                                        std::string_view value) {
  if (!api.EnumValue.empty()) return checkEnumValue(api, name, value);
  if (api.MinLength == 0 && api.MaxLength == 0) return {};
  const double len = static_cast<double>(value.size());
  if (api.MinLength > 0 && api.MaxLength <= 0) {
    if (len < api.MinLength) {
      return common::Fail(common::CliErrorType{
          common::GetMessageWithTwoParam("PARAM_INVALID_LENGTH_ERROR", name, convertMinValue(api.MinLength))});
    }
    return {};
  }
  if (len < api.MinLength || len > api.MaxLength) {
    return common::Fail(common::CliErrorType{common::GetMessageWithTwoParam(
        "PARAM_INVALID_LENGTH_ERROR", name, convertMinAndMaxValue(api.MinLength, api.MaxLength))});
  }
  return {};
}

common::Result<void> checkEnumValue(const common::InnerParam& api, std::string_view name, std::string_view value) {
  std::string listed = "[";
  bool found = false;
  const std::string dotted = api.GetParamName();
  for (size_t i = 0; i < api.EnumValue.size(); ++i) {
    auto text = util::InterfaceToString(dotted, api.EnumValue[i]);
    const std::string entry = text ? *text : std::string();
    if (text && entry == value) found = true;
    if (i) listed += "|";
    listed += entry;
  }
  listed += "]";
  if (found) return {};
  return common::Fail(common::CliErrorType{common::GetMessageWithTwoParam("PARAM_INVALID_ENUM_ERROR", name, listed)});
}

common::Result<long long> IsIntegerValueValid(const common::InnerParam& api, std::string_view name,
                                              std::string_view value) {
  long long n = 0;
  if (!ParseInt64(value, n)) return common::Fail(WrongType(api, name));
  if (!api.EnumValue.empty()) {
    if (auto r = checkEnumValue(api, name, value); !r) return common::Fail(r.error());
    return n;
  }
  if (auto r = CheckBounds(api, name, static_cast<double>(n)); !r) return common::Fail(r.error());
  return n;
}

common::Result<double> IsFloatValueValid(const common::InnerParam& api, std::string_view name,
                                         std::string_view value) {
  double v = 0;
  if (!ParseDouble(value, v)) return common::Fail(WrongType(api, name));
  if (!api.EnumValue.empty()) {
    if (auto r = checkEnumValue(api, name, value); !r) return common::Fail(r.error());
    return v;
  }
  if (auto r = CheckBounds(api, name, v); !r) return common::Fail(r.error());
  return v;
}

common::Result<bool> IsBoolValueValid(const common::InnerParam& api, std::string_view name,
                                      std::string_view value) {
  for (std::string_view yes : {"1", "t", "T", "TRUE", "true", "True"})
    if (value == yes) return true;
  for (std::string_view no : {"0", "f", "F", "FALSE", "false", "False"})
    if (value == no) return false;
  return common::Fail(WrongType(api, name));
}

std::string GetRowParamType(std::string_view type) {
  std::string text(type);
  while (text.starts_with("array")) {
    const size_t open = text.find("array<");
    if (open == std::string::npos) break;
    const size_t close = text.rfind('>');
    if (close == std::string::npos || close < open + 6) break;
    text = text.substr(open + 6, close - open - 6);
  }
  return text;
}

std::string convertMinValue(double v) { return "Min.: " + model::FormatFloatPlain(v); }
std::string convertMaxValue(double v) { return "Max.: " + model::FormatFloatPlain(v); }
std::string convertMinAndMaxValue(double min, double max) {
  return "Min.: " + model::FormatFloatPlain(min) + "; max.: " + model::FormatFloatPlain(max);
}

}  // namespace orvex::cli
