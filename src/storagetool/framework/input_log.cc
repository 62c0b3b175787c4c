#include "storagetool/framework/input_log.h"

#include <array>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "storagetool/framework/tool_log.h"
#include "vltclient/url_parts.h"

namespace orvex::storagetool::framework {
namespace {

// -sSecKey is an object's customer-provided encryption key.
constexpr std::array<std::string_view, 7> kSecretOptions = {"i", "k", "t", "token", "ac", "privateKey", "sSecKey"};
constexpr std::array<std::string_view, 2> kProxyOptions = {"proxy-url", "proxyUrl"};

// The option name of a word ("-i", "--i=v" give "i"), and where its value
// starts after "=" (npos when none).
std::string_view OptionName(std::string_view word, size_t& valueAt) {
  valueAt = std::string_view::npos;
  if (word.size() < 2 || word[0] != '-') return {};
  word.remove_prefix(word[1] == '-' ? 2 : 1);
  const size_t eq = word.find('=');
  if (eq != std::string_view::npos) {
    valueAt = eq + 1;
    return word.substr(0, eq);
  }
  return word;
}

template <size_t N>
bool In(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::string_view n : names) {
    if (n == name) return true;
  }
  return false;
}

// "scheme://user:password@host" with the password replaced.
std::string MaskProxyPassword(std::string_view url) {
  const size_t scheme = url.find("://");
  const size_t start = scheme == std::string_view::npos ? 0 : scheme + 3;
  const size_t at = url.rfind('@');
  if (at == std::string_view::npos || at < start) return std::string(url);
  const size_t colon = url.find(':', start);
  if (colon == std::string_view::npos || colon > at) return std::string(url);
  return fmt::format("{}xxx{}", url.substr(0, colon + 1), url.substr(at));
}

}  // namespace

std::string MaskUserInput(const std::vector<std::string>& words) {
  std::string out;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    size_t valueAt = 0;
    const std::string_view name = OptionName(w, valueAt);
    const bool secret = !name.empty() && In(kSecretOptions, name);
    const bool proxy = !name.empty() && In(kProxyOptions, name);
    auto mask = [&](std::string_view value) { return secret ? std::string("xxx") : MaskProxyPassword(value); };
    if (!secret && !proxy) {
      // A signed URL typed as an argument (download) carries its signature.
      out += (w.starts_with("http://") || w.starts_with("https://") ? vltclient::MaskUrlForLog(w) : w) + " ";
    } else if (valueAt != std::string_view::npos) {
      const size_t eq = w.find('=');
      out += w.substr(0, eq + 1) + mask(std::string_view(w).substr(eq + 1)) + " ";
    } else {
      out += w + " ";
      if (i + 1 < words.size()) out += mask(words[++i]) + " ";
    }
  }
  return out;
}

namespace {

std::optional<std::string>& Pending() {
  static std::optional<std::string> line;
  return line;
}

}  // namespace

void logUserInput(const std::vector<std::string>& words) {
  const std::string line = fmt::format("User input command \"{}\"", MaskUserInput(words));
  if (toolLogOpen()) {
    doLog(Level::INFO, line);
  } else {
    Pending() = line;
  }
}

void flushPendingUserInput() {
  if (Pending() && toolLogOpen()) doLog(Level::INFO, *Pending());
  Pending().reset();
}

}  // namespace orvex::storagetool::framework
