/*
 * Reads single members of decoded JSON without throwing on an unexpected shape. A parent that is
 * no object, a missing member, a wrong type and an empty or zero value all give the same empty
 * result, so callers need one check.
 */
#include "sso/json_fields.h"

#include <cmath>
#include <limits>

namespace orvex::sso {

std::optional<std::string> NonEmptyText(const nlohmann::json& obj, std::string_view key) {
  if (!obj.is_object()) return std::nullopt;
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_string()) return std::nullopt;
  std::string s = it->get<std::string>();
  if (s.empty()) return std::nullopt;
  return s;
}

std::optional<long long> NonZeroNumber(const nlohmann::json& obj, std::string_view key) {
  if (!obj.is_object()) return std::nullopt;
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_number()) return std::nullopt;
  long long n = 0;
  if (it->is_number_integer()) {
    // A value above the signed maximum would turn negative in the conversion.
    if (it->is_number_unsigned() && it->get<unsigned long long>() >
                                        static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
      return std::nullopt;
    }
    n = it->get<long long>();
  } else {
    // 3.9 gives 3, and 0.5 gives 0, which counts as absent. The limit lies just below 2^63, so the
    // cast stays in range.
    const double d = std::trunc(it->get<double>());
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18) return std::nullopt;
    n = static_cast<long long>(d);
  }
  if (n == 0) return std::nullopt;
  return n;
}

const nlohmann::json* ObjectMember(const nlohmann::json& obj, std::string_view key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_object()) return nullptr;
  // Points into obj, so it is valid only while obj lives unchanged.
  return &*it;
}

}  // namespace orvex::sso
