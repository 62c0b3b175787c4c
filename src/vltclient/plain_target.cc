#include "vltclient/plain_target.h"

#include <arpa/inet.h>

#include <charconv>

#include "common/run_mode.h"

namespace orvex::vltclient::plain {

namespace {

// Sixteen bytes hold an address of either family. inet_pton resolves no names, so "localhost"
// fails here like any other text that is no address.
bool isAddress(const std::string& text, int family) {
  unsigned char parsed[16];
  return inet_pton(family, text.c_str(), parsed) == 1;
}

// Printable ASCII without a space or '#': anything else libcurl would encode
// or refuse, and so is left to it.
bool plainTargetText(std::string_view s) {
  for (unsigned char c : s) {
    if (c <= 0x20 || c >= 0x7f || c == '#') return false;
  }
  return true;
}

}  // namespace

std::optional<Target> ParseTarget(std::string_view url) {
  constexpr std::string_view kScheme = "http://";
  if (!url.starts_with(kScheme)) return std::nullopt;
  std::string_view rest = url.substr(kScheme.size());
  const size_t slash = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
  // '@' is looked for in the authority only; in a path it is ordinary text.
  if (authority.empty() || authority.find('@') != std::string_view::npos || !plainTargetText(path)) {
    return std::nullopt;
  }
  Target t;
  std::string_view portText;
  if (authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    t.address = std::string(authority.substr(1, close - 1));
    std::string_view after = authority.substr(close + 1);
    if (!after.empty() && after.front() != ':') return std::nullopt;
    if (!after.empty()) portText = after.substr(1);
    if (!isAddress(t.address, AF_INET6)) return std::nullopt;
  } else {
    const size_t colon = authority.find(':');
    t.address = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
    if (!isAddress(t.address, AF_INET)) return std::nullopt;
  }
  if (authority.find(':') != std::string_view::npos && authority.back() != ']') {
    unsigned port = 0;
    auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // from_chars stops at the first non-digit, so "80x" gives 80 with the end short of the text
    // and is refused. 65536 fits an unsigned and needs the explicit bound.
    if (portText.empty() || ec != std::errc{} || end != portText.data() + portText.size() || port == 0 ||
        port > 65535) {
      return std::nullopt;
    }
    t.port = static_cast<uint16_t>(port);
  }
  const bool v6 = authority.front() == '[';
  t.host = v6 ? "[" + t.address + "]" : t.address;
  if (t.port != 80) t.host.append(":").append(std::to_string(t.port));
  t.path = path.empty() ? "/" : path.front() == '?' ? "/" + std::string(path) : std::string(path);
  t.key = t.address + " " + std::to_string(t.port);
  return t;
}

void WriteRequestHead(std::string_view method, const Target& target, const HeaderMap& headers, int64_t bodyLength,
                      std::string& out) {
  out.clear();
  out.append(method).append(" ").append(target.path).append(" HTTP/1.1\r\nHost:");
  const std::vector<std::string>* host = nullptr;
  for (const auto& [name, values] : headers) {
    if (common::EqualFold(name, "host") && !values.empty()) host = &values;
  }
  if (host == nullptr) {
    out.append(" ").append(target.host);
  } else if (!host->front().empty()) {
    out.append(" ").append(host->front());
  }
  out.append("\r\n");
  bool length = false;
  for (const auto& [name, values] : headers) {
    // The address of the value list marks the entry already written as Host, which keeps it from
    // going out twice.
    if (&values == host) continue;
    if (common::EqualFold(name, "content-length")) length = true;
    for (const auto& v : values) {
      out.append(name).append(":");
      if (!v.empty()) out.append(" ").append(v);
      out.append("\r\n");
    }
  }
  // A length of 0 still writes "Content-Length: 0"; only a negative one means no body.
  if (bodyLength >= 0 && !length) out.append("Content-Length: ").append(std::to_string(bodyLength)).append("\r\n");
  out.append("\r\n");
}

}  // namespace orvex::vltclient::plain
