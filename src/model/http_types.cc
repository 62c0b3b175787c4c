/*
 * Parses and validates URLs, hosts, methods and headers, and builds requests from them. ParseUrl
 * splits a URL into decoded parts, and Url::String puts them back together for the wire, escaping
 * what may not stand there. NewHostRequest checks host and target, then hands over to
 * NewHttpRequest, which parses the URL and checks the method. Header names are brought to one
 * canonical spelling on the way in and on lookup, so the HttpHeaders methods can compare them
 * exactly.
 */
#include "model/http_types.h"

#include <algorithm>

#include <fmt/format.h>

#include "common/messages.h"
#include "common/run_mode.h"
#include "common/text.h"

namespace orvex::model {

namespace {

bool isTokenByte(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  // Setting bit 0x20 maps 'A'-'Z' onto 'a'-'z' (0x41 becomes 0x61), so one range test covers both
  // cases. Bytes from 0x80 up stay above 'z' and are not letters.
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

constexpr char kHex[] = "0123456789ABCDEF";

bool isUnreserved(unsigned char c) {
  return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Bytes that may stand unescaped in a path on the wire.
bool pathByteOk(unsigned char c) {
  // '%' is not in the set, so a literal percent sign in a decoded path goes out as %25.
  return isUnreserved(c) || std::string_view("$&+,/:;=@!'()*").find(static_cast<char>(c)) != std::string_view::npos;
}

// Bytes of a raw query that go on the wire unchanged; the rest is escaped
// so that the request line stays well formed.
bool queryByteOk(unsigned char c) {
  // '%' passes here, unlike in a path, because a raw query is already escaped and "%20" must not
  // become "%2520".
  return c > 0x20 && c < 0x7f && std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) == std::string_view::npos;
}

// Empty text fails, so callers need no separate check for a missing host or port.
bool allOf(std::string_view text, bool (*ok)(char)) {
  return !text.empty() && std::all_of(text.begin(), text.end(), ok);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHostNameByte(char c) { return isDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '-' || c == '.'; }
bool isIpv6Byte(char c) { return common::HexDigitValue(c) >= 0 || c == ':' || c == '.'; }

bool validPort(std::string_view port) {
  // Five digits at most keeps n at 99999 or below, so the sum cannot overflow; the range test then
  // refuses 0 and 65536.
  if (port.size() > 5 || !allOf(port, isDigit)) return false;
  int n = 0;
  for (char c : port) n = n * 10 + (c - '0');
  return n >= 1 && n <= 65535;
}

}  // namespace

std::string PercentEncode(std::string_view s, bool (*keep)(unsigned char)) {
  std::string out;
  out.reserve(s.size());
  // Iterating as unsigned char keeps c >> 4 within 0 to 15 for bytes above 0x7f. A blank (0x20)
  // becomes "%20".
  for (unsigned char c : s) {
    if (keep(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

bool ValidToken(std::string_view text) {
  if (text.empty()) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return isTokenByte(static_cast<unsigned char>(c)); });
}

// Accepts a name or a bracketed IPv6 literal, with an optional port. For "[::1]:8443" the literal
// is "::1" and the rest ":8443". Since '/', '?', '#' and '@' are not accepted, a host that passes
// cannot shift the borders of the URL that NewHostRequest builds around it.
bool ValidRequestHost(std::string_view host) {
  std::string_view rest;
  if (host.starts_with('[')) {
    const size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    const std::string_view literal = host.substr(1, close - 1);
    if (!allOf(literal, isIpv6Byte) || literal.find(':') == std::string_view::npos) return false;
    rest = host.substr(close + 1);
  } else {
    const size_t colon = host.find(':');
    if (!allOf(host.substr(0, colon), isHostNameByte)) return false;
    if (colon != std::string_view::npos) rest = host.substr(colon);
  }
  // A colon needs a port after it, so "host:" is refused. So is an unbracketed IPv6 address: "::1"
  // has an empty part before its first colon.
  return rest.empty() || (rest.front() == ':' && validPort(rest.substr(1)));
}

bool ValidHeaderValue(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    // Refusing CR and LF keeps a value from starting a new header line. Tab and bytes from 0x80 up
    // are allowed.
    return (c < 0x20 && c != '\t') || c == 0x7f;
  });
}

std::string CanonicalHeaderKey(std::string_view name) {
  // A name that is not valid is returned as it is, so it matches only in exactly the same
  // spelling.
  if (!ValidHeaderName(name)) return std::string(name);
  std::string out(name);
  bool upper = true;
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // The next letter is a capital after a hyphen: "x-request-ID" becomes "X-Request-Id".
    upper = c == '-';
  }
  return out;
}

void HttpHeaders::Add(std::string_view name, std::string value) {
  // Appends even when the name is present, so repeated headers keep their order.
  entries_.push_back({CanonicalHeaderKey(name), std::move(value)});
}

void HttpHeaders::Set(std::string_view name, std::string value) { SetValues(name, {std::move(value)}); }

// Replaces all entries of the name with the new values, at the place of the first old one, or at
// the end if there was none. Setting X to 1 and 2 in [A, X, B, X] gives [A, X=1, X=2, B]. An empty
// list just removes the header.
void HttpHeaders::SetValues(std::string_view name, const std::vector<std::string>& values) {
  std::string key = CanonicalHeaderKey(name);
  auto first = std::find_if(entries_.begin(), entries_.end(), [&](const HttpHeader& h) { return h.name == key; });
  // Taken as an index, since erasing invalidates iterators. No match lies before it, so the erase
  // does not shift it.
  size_t at = first == entries_.end() ? entries_.size() : static_cast<size_t>(first - entries_.begin());
  std::erase_if(entries_, [&](const HttpHeader& h) { return h.name == key; });
  std::vector<HttpHeader> fresh;
  for (const auto& v : values) fresh.push_back({key, v});
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(std::min(at, entries_.size())), fresh.begin(),
                  fresh.end());
}

void HttpHeaders::Del(std::string_view name) {
  std::string key = CanonicalHeaderKey(name);
  std::erase_if(entries_, [&](const HttpHeader& h) { return h.name == key; });
}

bool HttpHeaders::Has(std::string_view name) const {
  std::string key = CanonicalHeaderKey(name);
  return std::any_of(entries_.begin(), entries_.end(), [&](const HttpHeader& h) { return h.name == key; });
}

std::string HttpHeaders::Get(std::string_view name) const {
  std::string key = CanonicalHeaderKey(name);
  for (const auto& h : entries_) {
    if (h.name == key) return h.value;
  }
  // An absent header and one with an empty value look the same here; Has tells them apart.
  return {};
}

std::vector<std::string> HttpHeaders::Values(std::string_view name) const {
  std::string key = CanonicalHeaderKey(name);
  std::vector<std::string> out;
  for (const auto& h : entries_) {
    if (h.name == key) out.push_back(h.value);
  }
  return out;
}

// Lists each name once, in order of first appearance.
std::vector<std::string> HttpHeaders::Names() const {
  std::vector<std::string> out;
  for (const auto& h : entries_) {
    if (std::find(out.begin(), out.end(), h.name) == out.end()) out.push_back(h.name);
  }
  return out;
}

common::Result<std::string> PercentDecode(std::string_view text, bool plusAsSpace) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // Both digits must lie within the text. For "%2F" they are 2 and 15, giving byte 47, '/'. A
      // cut escape such as "%4" yields -1 and fails, as does a character that is not a hexadecimal
      // digit.
      int hi = i + 2 < text.size() ? common::HexDigitValue(text[i + 1]) : -1;
      int lo = i + 2 < text.size() ? common::HexDigitValue(text[i + 2]) : -1;
      if (hi < 0 || lo < 0) {
        std::string_view bad = text.substr(i, std::min<size_t>(3, text.size() - i));
        return common::Fail(common::CliErrorType{fmt::format("invalid URL escape \"{}\"", bad)});
      }
      out.push_back(static_cast<char>(hi * 16 + lo));
      // Skips the two digits; the loop's own increment moves past the '%'.
      i += 2;
    } else if (c == '+' && plusAsSpace) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Lenient by design of the loop: empty pieces and pairs with a bad escape are skipped without an
// error. "a=1&&b&c=%zz" gives (a, 1) and (b, ""). Order and duplicates are kept.
std::vector<QueryPair> ParseQuery(std::string_view raw) {
  std::vector<QueryPair> out;
  while (!raw.empty()) {
    auto amp = raw.find('&');
    std::string_view piece = raw.substr(0, amp);
    raw = amp == std::string_view::npos ? std::string_view{} : raw.substr(amp + 1);
    if (piece.empty()) continue;
    // Only the first '=' separates, so "a=b=c" has the value "b=c".
    auto eq = piece.find('=');
    auto name = PercentDecode(piece.substr(0, eq), true);
    auto value = PercentDecode(eq == std::string_view::npos ? std::string_view{} : piece.substr(eq + 1), true);
    if (!name || !value) continue;
    out.push_back({std::move(*name), std::move(*value)});
  }
  return out;
}

// Drops the port and the brackets: "[::1]:443" gives "::1" and "h:80" gives "h".
std::string Url::Hostname() const {
  std::string_view h = host;
  if (h.starts_with('[')) {
    auto end = h.find(']');
    return std::string(h.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1));
  }
  auto colon = h.rfind(':');
  return std::string(colon == std::string_view::npos ? h : h.substr(0, colon));
}

std::string Url::Port() const {
  std::string_view h = host;
  size_t from = 0;
  if (h.starts_with('[')) {
    // The search for the port's colon starts at the bracket, so the colons inside an IPv6 literal
    // are not taken for it. Without a port the result is empty; no default is derived from the
    // scheme.
    from = h.find(']');
    if (from == std::string_view::npos) return {};
  }
  auto colon = h.find(':', from);
  return colon == std::string_view::npos ? std::string{} : std::string(h.substr(colon + 1));
}

std::string Url::EscapedPath() const {
  if (!rawPath.empty()) {
    auto decoded = PercentDecode(rawPath, false);
    // rawPath counts only while it still decodes to `path`. Code that changes `path` alone
    // therefore gets the new path encoded afresh, not the stale raw form.
    bool valid = decoded && *decoded == path &&
                 std::all_of(rawPath.begin(), rawPath.end(),
                             [](char c) { return c == '%' || pathByteOk(static_cast<unsigned char>(c)); });
    if (valid) return rawPath;
  }
  return PercentEncode(path, pathByteOk);
}

std::string Url::String() const {
  std::string out = scheme + "://" + host;
  std::string p = EscapedPath();
  // Keeps a path without a leading slash from running into the host. An empty path stays empty,
  // and the fragment is left out of the result.
  if (!p.empty() && p.front() != '/') out += '/';
  out += p;
  // Only bytes that cannot stand in a request line are escaped.
  if (!rawQuery.empty()) out += "?" + PercentEncode(rawQuery, queryByteOk);
  return out;
}

common::Result<Url> ParseUrl(std::string_view text) {
  auto fail = [](std::string msg) { return common::Fail(common::CliErrorType{std::move(msg)}); };
  if (text.empty()) return fail("empty url");
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return fail("net/url: invalid control character in URL");
  }
  Url url;
  // The fragment is cut off first, so a ':' or '?' inside it cannot be taken for a separator.
  auto hash = text.find('#');
  if (hash != std::string_view::npos) {
    url.fragment = std::string(text.substr(hash + 1));
    text = text.substr(0, hash);
  }
  auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return fail("missing protocol scheme");
  std::string_view scheme = text.substr(0, colon);
  for (size_t i = 0; i < scheme.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(scheme[i]);
    bool alpha = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    if (!alpha && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) {
      return fail("first path segment in URL cannot contain colon");
    }
  }
  url.scheme = std::string(scheme);
  for (char& c : url.scheme) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  std::string_view rest = text.substr(colon + 1);
  if (!rest.starts_with("//")) return fail("missing host in URL");
  rest.remove_prefix(2);
  auto q = rest.find('?');
  if (q != std::string_view::npos) {
    url.rawQuery = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }
  auto slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
  // User information is dropped and stored nowhere. The last '@' counts, so one inside a password
  // does not end up in the host.
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  if (authority.empty()) return fail("missing host in URL");
  if (authority.find(' ') != std::string_view::npos) {
    return fail(fmt::format("invalid character \" \" in host name"));
  }
  url.host = std::string(authority);
  auto decoded = PercentDecode(path, false);
  if (!decoded) return common::Fail(decoded.error());
  url.path = std::move(*decoded);
  // The raw form is kept only when encoding the decoded path would not reproduce it. "/a%2Fb"
  // decodes to "/a/b" and would lose its escape, so it is stored; "/a%20b" comes back unchanged
  // and is not.
  if (PercentEncode(url.path, pathByteOk) != path) url.rawPath = std::string(path);
  return url;
}

common::Result<HttpRequest> NewHttpRequest(std::string method, std::string_view url, std::string body) {
  auto parsed = ParseUrl(url);
  if (!parsed) {
    return common::Fail(common::CliErrorType{fmt::format("parse \"{}\": {}", url, parsed.error().errMessage)});
  }
  // An empty method means GET and is filled in before the check, which would otherwise refuse it.
  if (method.empty()) method = "GET";
  if (!ValidMethod(method)) {
    return common::Fail(common::CliErrorType{
        fmt::format("net/http: invalid method \"{}\"", common::EscapeControls(method))});
  }
  HttpRequest req;
  req.method = std::move(method);
  req.url = std::move(*parsed);
  req.body = std::move(body);
  return req;
}

common::Result<HttpRequest> NewHostRequest(std::string method, std::string_view scheme, std::string_view host,
                                           std::string_view target, std::string body) {
  if (!ValidRequestHost(host)) {
    return common::Fail(common::CliErrorType{common::GetMessageWithOneParam("INVALID_REQUEST_HOST_ERROR", host)});
  }
  // Without the leading slash the target would extend the host: "h.example" and ".other/x" would
  // join to the host "h.example.other".
  if (!target.starts_with('/')) {
    return common::Fail(common::CliErrorType{common::GetMessageWithOneParam("PARSE_PATH_FAILED_ERROR", target)});
  }
  return NewHttpRequest(std::move(method), fmt::format("{}://{}{}", scheme, host, target), std::move(body));
}

// Line breaks in the name become '-', while bytes that may not stand in a cookie value are
// dropped. A value with a blank or comma is put in quotes, so `a b;c` is sent as "a bc" with the
// quotes.
void AddCookie(HttpRequest& req, std::string_view name, std::string_view value) {
  std::string n(name);
  std::replace(n.begin(), n.end(), '\n', '-');
  std::replace(n.begin(), n.end(), '\r', '-');
  std::string v;
  for (char ch : value) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7f && c != '"' && c != ';' && c != '\\') v.push_back(ch);
  }
  if (v.find_first_of(" ,") != std::string::npos) v = "\"" + v + "\"";
  std::string pair = n + "=" + v;
  // Cookies share one Cookie header, so the new pair is joined to the existing text with "; " and
  // stored with Set; Add would produce a second header.
  std::string existing = req.headers.Get("Cookie");
  req.headers.Set("Cookie", existing.empty() ? pair : existing + "; " + pair);
}

std::string_view StatusText(int code) {
  switch (code) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 413: return "Request Entity Too Large";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // Codes not listed give an empty text, which callers must expect when they build a status
    // line. The views returned point to literals and stay valid.
    default: return "";
  }
}

}  // namespace orvex::model
