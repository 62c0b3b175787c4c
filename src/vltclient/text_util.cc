#include "vltclient/text_util.h"

#include <algorithm>
#include <cstring>

namespace orvex::vltclient {

// Two memchr passes, which look at many bytes a step, rather than a loop
// over every byte of every header of every request.
bool HasLineBreak(std::string_view s) {
  return !s.empty() && (std::memchr(s.data(), '\n', s.size()) != nullptr ||
                        std::memchr(s.data(), '\r', s.size()) != nullptr);
}

std::string MaskSecret(std::string text, std::string_view secret) {
  if (secret.empty()) return text;
  for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 6)) {
    text.replace(at, secret.size(), "******");
  }
  return text;
}

}  // namespace orvex::vltclient
