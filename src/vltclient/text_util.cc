#include "vltclient/text_util.h"

namespace orvex::vltclient {

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

std::string MaskSecret(std::string text, std::string_view secret) {
  if (secret.empty()) return text;
  for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 6)) {
    text.replace(at, secret.size(), "******");
  }
  return text;
}

}  // namespace orvex::vltclient
