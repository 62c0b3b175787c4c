#include "vltclient/url_parts.h"

#include "common/text.h"
#include "vltclient/text_util.h"

namespace orvex::vltclient {

Result<UrlParts> ParseUrl(const std::string& url) {
  auto sep = url.find("://");
  if (sep == std::string::npos || sep == 0) return FailClient("parse \"" + url + "\": missing protocol scheme");
  UrlParts p;
  p.scheme = common::ToLower(url.substr(0, sep));
  if (p.scheme != "http" && p.scheme != "https") {
    return FailClient("unsupported protocol scheme \"" + p.scheme + "\"");
  }
  const std::string_view rest = std::string_view(url).substr(sep + 3);
  p.hostPort = rest.substr(0, rest.find_first_of("/?#"));
  if (p.hostPort.empty() || p.hostPort.find_first_of(" \t\r\n@") != std::string::npos) {
    return FailClient("parse \"" + url + "\": invalid host");
  }
  auto q = url.find('?', sep + 3);
  if (q != std::string::npos) {
    const std::string_view query = std::string_view(url).substr(q + 1);
    p.rawQuery = query.substr(0, query.find('#'));
  }
  return p;
}

std::vector<std::string> SplitQuery(const std::string& query) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from <= query.size()) {
    auto amp = query.find('&', from);
    out.push_back(query.substr(from, amp == std::string::npos ? std::string::npos : amp - from));
    if (amp == std::string::npos) break;
    from = amp + 1;
  }
  return out;
}

}  // namespace orvex::vltclient

namespace orvex::vltclient {

std::string MaskUrlForLog(const std::string& url) {
  auto q = url.find('?');
  if (q == std::string::npos) return url;
  std::string out = url.substr(0, q + 1);
  bool first = true;
  for (const auto& part : SplitQuery(url.substr(q + 1))) {
    if (!first) out.push_back('&');
    first = false;
    auto eq = part.find('=');
    std::string name = common::ToLower(part.substr(0, eq));
    bool secret = name == "signature" || name == "x-amz-signature" || name == "x-amz-security-token" ||
                  name == "x-vlt-security-token";
    out += secret && eq != std::string::npos ? part.substr(0, eq + 1) + "******" : part;
  }
  return out;
}

Result<std::string> ResolveLocation(const std::string& current, const std::string& location) {
  std::string lower = common::ToLower(location.substr(0, 8));
  if (lower.starts_with("http://") || lower.starts_with("https://")) {
    if (auto ok = ParseUrl(location); !ok) return Fail(ok.error());
    return location;
  }
  auto cur = ParseUrl(current);
  if (!cur) return Fail(cur.error());
  if (location.starts_with("//")) return cur->scheme + ":" + location;
  if (location.starts_with("/")) return cur->scheme + "://" + cur->hostPort + location;
  return FailClient("refusing a redirect to a location that is not http(s): " + MaskUrlForLog(location));
}

}  // namespace orvex::vltclient
