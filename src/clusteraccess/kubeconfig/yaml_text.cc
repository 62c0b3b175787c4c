#include "clusteraccess/kubeconfig/yaml_text.h"

#include <cstdio>

#include "common/text.h"

namespace orvex::clusteraccess::kubeconfig {

bool ReadsAsNonString(std::string_view s) {
  if (s.empty()) return true;
  static constexpr std::string_view kWords[] = {"~",  "null", "y",     "n",  "yes", "no",
                                                "true", "false", "on", "off", "=",   "<<"};
  const std::string lower = common::ToLower(s);
  for (std::string_view word : kWords) {
    if (lower == word) return true;
  }
  // Numbers of every base, .inf, .nan, dates and sexagesimal forms all begin
  // with a digit or a dot, after an optional sign.
  std::string_view rest = s;
  if (rest.front() == '+' || rest.front() == '-') rest.remove_prefix(1);
  return !rest.empty() && ((rest.front() >= '0' && rest.front() <= '9') || rest.front() == '.');
}

std::string ShownText(std::string_view s) {
  constexpr size_t kMaxShown = 64;
  std::string out;
  for (size_t i = 0; i < s.size() && i < kMaxShown; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c > 0x7e) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (s.size() > kMaxShown) out += "...";
  return out;
}

}  // namespace orvex::clusteraccess::kubeconfig
