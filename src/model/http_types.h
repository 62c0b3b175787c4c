// The HTTP request and response records every layer of the client uses, and
// the small URL and header helpers they need. No transport code lives here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "util/json_check.h"

namespace orvex::model {

// The canonical spelling of a header name: each hyphen-separated word with a
// capital first letter and the rest in lower case ("x-sdk-date" gives
// "X-Sdk-Date"). A name holding a byte that may not stand in a header name
// (a blank, a control character, a separator) is returned unchanged.
std::string CanonicalHeaderKey(std::string_view name);

// Every byte of `text` for which `keep` is false as "%" and two upper-case
// hexadecimal digits.
std::string PercentEncode(std::string_view text, bool (*keep)(unsigned char));

// True when `text` is a non-empty HTTP token (RFC 7230 tchar only).
bool ValidToken(std::string_view text);
// A header name and a request method are both tokens: anything else would
// change the request line or the header block on the wire.
inline bool ValidHeaderName(std::string_view name) { return ValidToken(name); }
inline bool ValidMethod(std::string_view method) { return ValidToken(method); }
// True when `value` holds no control character other than a tab.
bool ValidHeaderValue(std::string_view value);

struct HttpHeader {
  std::string name;   // canonical form (see CanonicalHeaderKey)
  std::string value;
  bool operator==(const HttpHeader&) const = default;
};

// Header fields of a request or response: a name may carry several values.
// Names are kept in the order they first appeared and compared in canonical
// form, so any spelling finds them; values keep the order they were added.
class HttpHeaders {
 public:
  // Appends one value under `name`.
  void Add(std::string_view name, std::string value);
  // Makes `value` the only value of `name` (at the place of its first value).
  void Set(std::string_view name, std::string value);
  // Replaces every value of `name` by `values` (at the place of its first value).
  void SetValues(std::string_view name, const std::vector<std::string>& values);
  void Del(std::string_view name);

  bool Has(std::string_view name) const;
  // The first value, or "" when there is none.
  std::string Get(std::string_view name) const;
  std::vector<std::string> Values(std::string_view name) const;
  // Every name once, in first-appearance order.
  std::vector<std::string> Names() const;

  const std::vector<HttpHeader>& Entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }

  bool operator==(const HttpHeaders&) const = default;

 private:
  std::vector<HttpHeader> entries_;
};

// An absolute http(s) URL cut into the parts the client works with.
struct Url {
  std::string scheme;    // in lower case ("HTTPS://" reads as "https")
  std::string host;      // host or host:port; an IPv6 literal keeps its brackets
  std::string path;      // the decoded path ("/a b" for "/a%20b"); may be empty
  std::string rawPath;   // the path as written, when it differs from the encoding of `path`
  std::string rawQuery;  // the query as written, without the "?"
  std::string fragment;

  // The host without a port (brackets of an IPv6 literal removed).
  std::string Hostname() const;
  // The port written in the URL, or "".
  std::string Port() const;
  // The path as it goes on the wire: `rawPath` when set, else `path` with
  // every byte that may not stand in a path percent-encoded.
  std::string EscapedPath() const;
  // scheme://host + escaped path + ("?" + query when there is one). The
  // fragment is never sent and left out.
  std::string String() const;
};

// True when `host` names a host and nothing more: a name of letters, digits,
// '-' and '.', or a bracketed IPv6 literal, with an optional ":port" (1 to
// 65535). User info, a path, a query or any other byte is refused, so that
// joining "scheme://" + host + path cannot send the request elsewhere.
bool ValidRequestHost(std::string_view host);

// Parses an absolute URL. Fails (plain error) for an empty text, a text
// holding a control character ("net/url: invalid control character in URL"),
// a missing scheme or host, or a bad percent escape.
common::Result<Url> ParseUrl(std::string_view text);

// Percent-decodes `text`; with `plusAsSpace` a "+" becomes a blank. Fails on
// a "%" not followed by two hexadecimal digits.
common::Result<std::string> PercentDecode(std::string_view text, bool plusAsSpace);

// One query parameter as written in a raw query, decoded.
struct QueryPair {
  std::string name;
  std::string value;  // "" for a bare name
};
// Splits a raw query at "&" (";" is not a separator) into decoded pairs in
// their order; empty pieces are skipped and a piece that does not decode is
// dropped, as form parsers do.
std::vector<QueryPair> ParseQuery(std::string_view rawQuery);

struct HttpRequest {
  std::string method;   // as sent; callers upper-case it
  Url url;
  HttpHeaders headers;  // a "Host" entry is signed but never sent: the URL's host is
  std::string body;     // the whole body; empty means none
  // Headers whose values are secrets of the call (a password-type parameter,
  // a sealed custom value). Like the credential headers, the client never
  // hands them on to another scheme, host or port when it follows a redirect.
  std::vector<std::string> secretHeaders;
  // The URL as it may appear in logs and traces, with secret values masked
  // ("****"); empty when the real URL holds no secret. The service-call loop
  // sets the debug URL here.
  std::string displayUrl;
  // The answer will be printed as it came: a large one is checked as JSON
  // while it arrives (HttpResponse::bodyIsJson).
  bool checkJsonBody = false;

  // displayUrl when set, else the real URL.
  std::string LogUrl() const { return displayUrl.empty() ? url.String() : displayUrl; }
};

// Makes a request for `method` and `url`; an unparsable URL is a plain error
// in the form `parse "<url>": <cause>`, a method that is not a token the
// plain error `net/http: invalid method "<method>"` (controls escaped).
common::Result<HttpRequest> NewHttpRequest(std::string method, std::string_view url,
                                           std::string body = {});

// Makes a request for scheme + "://" + host + target, where target is the
// path and query. Joined as text, a host holding user info or a path, or a
// target without its leading "/", would name another host: the host must
// pass ValidRequestHost (else INVALID_REQUEST_HOST_ERROR naming it) and the
// target begin with "/" (else PARSE_PATH_FAILED_ERROR naming it), both plain
// errors; then as NewHttpRequest.
common::Result<HttpRequest> NewHostRequest(std::string method, std::string_view scheme, std::string_view host,
                                           std::string_view target, std::string body = {});

// Adds one cookie to the request's single Cookie header ("name=value" pairs
// joined by "; "). Bytes that may not stand in a cookie value (controls,
// non-ASCII, '"', ';', '\') are dropped; a value holding a blank or a comma is
// put in double quotes. Line breaks in the name become "-".
void AddCookie(HttpRequest& req, std::string_view name, std::string_view value);

struct HttpResponse {
  int statusCode = 0;
  std::string status;       // status line without the protocol: "503 Service Unavailable"
  std::string proto;        // "HTTP/1.1", "HTTP/2"
  HttpHeaders headers;
  std::optional<std::string> body;  // absent only for a response made without one
  // Non-empty when the body could not be read to its end after the header
  // block arrived (a cut connection); `body` then holds what did arrive.
  std::string bodyError;
  // The body, as received, is a text IndentJson re-indents without error;
  // false also when it was not checked.
  bool bodyIsJson = false;
  // With bodyIsJson: where the check found the body may be cut to be laid
  // out in pieces at once (util::JsonChecker::Cuts).
  std::vector<util::JsonCut> bodyCuts;
  // LogUrl() of the request that produced the response; absent when unknown.
  std::optional<std::string> requestUrl;
};

// The reason phrase of a status code ("Service Unavailable"), "" when unknown.
std::string_view StatusText(int code);

}  // namespace orvex::model
