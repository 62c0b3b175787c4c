// Request signatures: V2 and the native scheme (HMAC-SHA1 over a canonical
// string, "AWS" / "VLT" labels) and V4 (HMAC-SHA256 with a derived key,
// service "s3"). Signing changes the caller's header map in place: values
// encoded, Host, Date, security token, payload digest and Authorization
// added. Logged texts never hold the secret key, the signature, the token or
// a customer encryption key.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vltclient/client_config.h"
#include "vltclient/client_error.h"
#include "vltclient/credentials.h"
#include "vltclient/encoding.h"
#include "vltclient/protocol_types.h"

namespace orvex::vltclient {

// The request URL for the attempt, signed in `headers` when `keys` holds an
// access key and a secret key. `host` (may be empty: the URL's host and
// port) becomes the Host header. Fails for a bucket name that virtual-host
// addressing cannot put into a host name, and for a caller's V4 payload
// digest that is not 64 lower-case hex characters.
Result<std::string> DoAuth(const Config& conf, const SecurityHolder& keys, const std::string& method,
                           const std::string& bucket, const std::string& key, const QueryParams& params,
                           HeaderMap& headers, const std::string& host);

// Map nodes for the headers set on every request (Host, Date, the signing
// headers, User-Agent), kept by the thread from one request to its next so
// that their memory is used again; a kept node's value is always set anew.
// SpareHeaderNode is one named `name` that holds `value` alone;
// KeepSigningHeaderNodes takes the signing headers out of `headers` to keep
// them.
HeaderMap::node_type SpareHeaderNode(std::string_view name, std::string_view value);
void KeepSpareHeaderNode(HeaderMap::node_type node);
void KeepSigningHeaderNodes(HeaderMap& headers);

// The pieces DoAuth and the temporary signed URLs share.
void encodeHeaders(HeaderMap& headers);
void prepareHostAndDate(HeaderMap& headers, const std::string& host, bool v4);
std::string getV2StringToSign(const std::string& method, const std::string& canonicalResource, HeaderMap& headers,
                              bool native);
// Base64 of HMAC-SHA1 under `sk`.
std::string v2Signature(const std::string& sk, const std::string& stringToSign);

struct SignedHeaders {
  std::vector<std::string> names;  // lower case, sorted, each once
  // Every value, by name (an index into `names`), each name's in the order
  // of the header map: views into the map, valid while it holds them.
  std::vector<std::pair<size_t, std::string_view>> values;
  std::string joined() const;  // "date;host;..."
};
// Drops the headers whose names are blank.
SignedHeaders getSignedHeaders(HeaderMap& headers);
// (credential, scope) for the short date.
std::pair<std::string, std::string> getCredential(const std::string& ak, const std::string& region,
                                                  const std::string& shortDate);
// "<short date>/<region>/s3/aws4_request".
std::string v4Scope(std::string_view shortDate, std::string_view region);
// The canonical request and the string to sign of V4; the append forms add
// them to `out`, `names` being signedHeaders.joined().
std::string getV4CanonicalRequest(const std::string& method, const std::string& canonicalURI,
                                  const std::string& canonicalQuery, const SignedHeaders& signedHeaders,
                                  const std::string& payload);
void appendV4CanonicalRequest(std::string& out, std::string_view method, std::string_view canonicalURI,
                              std::string_view canonicalQuery, const SignedHeaders& signedHeaders,
                              std::string_view names, std::string_view payload);
std::string getV4StringToSign(const std::string& canonicalRequest, const std::string& scope,
                              const std::string& longDate);
void appendV4StringToSign(std::string& out, std::string_view canonicalRequest, std::string_view scope,
                          std::string_view longDate);
// 64 lower-case hex characters; the To form writes them to `out`.
std::string getSignature(const std::string& stringToSign, const std::string& sk, const std::string& region,
                         const std::string& shortDate);
constexpr size_t kV4SignatureSize = 64;
void v4SignatureTo(char* out, std::string_view stringToSign, std::string_view sk, std::string_view region,
                   std::string_view shortDate);
// The signing instant of a V4 request: x-amz-date, else Date, else now.
TimePoint v4SigningTime(const HeaderMap& headers);

// Whether `bucket` can stand in a host name ("b.host").
bool IsDnsSafeBucket(const std::string& bucket);

// `text` with the token and the customer keys of `headers` replaced by
// "******"; `query` is searched for a token when the headers hold none.
std::string MaskForLog(std::string text, const HeaderMap& headers, const std::string& query);

}  // namespace orvex::vltclient
