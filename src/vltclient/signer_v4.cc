// The V4 canonical request, string to sign and derived-key signature.
#include "util/sha256_pads.h"  // first: it allows the low-level interface

#include <algorithm>
#include <memory>

#include "common/text.h"
#include "vltclient/digest.h"
#include "util/hex.h"
#include "util/sha256.h"
#include "vltclient/signer.h"
#include "vltclient/text_util.h"

namespace orvex::vltclient {

// The x-amz-date header wins over Date, and the first spelling found decides. If its first value
// is missing or does not parse, the result is the current time; the search does not go on to the
// next header.
TimePoint v4SigningTime(const HeaderMap& headers) {
  for (const char* name : {"x-amz-date", "X-Amz-Date"}) {
    auto it = headers.find(name);
    if (it != headers.end()) {
      auto t = it->second.empty() ? std::nullopt : ParseLongDate(it->second.front());
      return t ? *t : Now();
    }
  }
  for (const char* name : {"Date", "date"}) {
    auto it = headers.find(name);
    if (it != headers.end()) {
      auto t = it->second.empty() ? std::nullopt : ParseRfc1123(it->second.front());
      return t ? *t : Now();
    }
  }
  return Now();
}

// Longest list sorted by insertion. At this length that costs at most 16 * 15 / 2 = 120
// comparisons.
constexpr size_t kInsertionSorted = 16;

// Collects pointers to the value lists, sorts them by lower-case name, then flattens them into one
// list of names and one of (name index, value) pairs. The caller's map loses its blank-named
// headers on the way.
SignedHeaders getSignedHeaders(HeaderMap& headers) {
  // Names in lower case, sorted; a name the map holds in several spellings
  // keeps their values in the map's order. The list to sort is the thread's
  // own, kept for its next request.
  thread_local std::vector<std::pair<std::string, const std::vector<std::string>*>> lowered;
  // The list is normally empty already, since it is cleared before returning; a call that ended in
  // an exception could have left entries behind.
  lowered.clear();
  size_t valueCount = 0;
  for (auto it = headers.begin(); it != headers.end();) {
    std::string name = common::ToLower(common::TrimSpace(it->first));
    if (name.empty()) {
      // Pointers to earlier entries are already in the list, so this relies on erase leaving the
      // map's other elements where they are.
      it = headers.erase(it);
      continue;
    }
    lowered.emplace_back(std::move(name), &it->second);
    valueCount += it->second.size();
    ++it;
  }
  const auto byName = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (lowered.size() <= kInsertionSorted) {
    // A request's few headers: sorted in place, equal names kept in order,
    // without the buffer stable_sort takes.
    for (size_t i = 1; i < lowered.size(); ++i) {
      // The comparison is strict, so equal names are not swapped and keep the map's order, as
      // stable_sort does in the other branch. Both branches have to give the same order, or the
      // signature would depend on the number of headers.
      for (size_t j = i; j > 0 && byName(lowered[j], lowered[j - 1]); --j) std::swap(lowered[j], lowered[j - 1]);
    }
  } else {
    std::stable_sort(lowered.begin(), lowered.end(), byName);
  }
  SignedHeaders s;
  s.names.reserve(lowered.size());
  s.values.reserve(valueCount);
  for (auto& [name, values] : lowered) {
    // Sorting has put equal names side by side, so comparing with the last one is enough to drop
    // repeats. X-Amz-Meta-A with "1" and x-amz-meta-a with "2" give one name and the pairs (0,
    // "1") and (0, "2").
    if (s.names.empty() || s.names.back() != name) s.names.push_back(std::move(name));
    for (const std::string& v : *values) s.values.emplace_back(s.names.size() - 1, v);
  }
  // The entries point into the caller's map and must not outlive this call; clear drops them but
  // keeps the capacity for the thread's next request.
  lowered.clear();
  return s;
}

std::string SignedHeaders::joined() const {
  // Counts one separator per name, one more than is used: host and x-amz-date reserve 2 + 4 + 10 =
  // 16 for the 15 characters of "host;x-amz-date".
  size_t size = names.size();
  for (const auto& name : names) size += name.size();
  std::string out;
  out.reserve(size);
  for (const auto& name : names) {
    if (!out.empty()) out.push_back(';');
    out += name;
  }
  return out;
}

// The region us-east-1 on day D gives "D/us-east-1/s3/aws4_request". The day and region must be
// the ones the signing key is derived from, or the signature will not match its scope.
std::string v4Scope(std::string_view shortDate, std::string_view region) {
  constexpr std::string_view kTail = "/s3/aws4_request";
  std::string scope;
  scope.reserve(shortDate.size() + 1 + region.size() + kTail.size());
  scope.append(shortDate).append("/").append(region).append(kTail);
  return scope;
}

// Returns the credential, which is the access key, a slash and the scope, and then the scope
// alone, which the string to sign needs.
std::pair<std::string, std::string> getCredential(const std::string& ak, const std::string& region,
                                                  const std::string& shortDate) {
  std::string scope = v4Scope(shortDate, region);
  return {ak + "/" + scope, scope};
}

// Appends to whatever `out` holds. `names` has to be the joined form of sh.names; it is a
// parameter so that a caller who already has that string need not build it again.
void appendV4CanonicalRequest(std::string& out, std::string_view method, std::string_view canonicalURI,
                              std::string_view canonicalQuery, const SignedHeaders& sh, std::string_view names,
                              std::string_view payload) {
  // The 5 counts the line breaks after the method, URI and query and those before and after the
  // names. Each header line adds 2, for its colon and line break.
  size_t size = method.size() + canonicalURI.size() + canonicalQuery.size() + names.size() + payload.size() + 5;
  for (const auto& [index, value] : sh.values) size += sh.names[index].size() + value.size() + 2;
  // This may move the buffer of `out`, so none of the views passed in may point into it.
  out.reserve(out.size() + size);
  out.append(method).append("\n").append(canonicalURI).append("\n").append(canonicalQuery).append("\n");
  for (const auto& [index, value] : sh.values) out.append(sh.names[index]).append(":").append(value).append("\n");
  // The last header line has ended with its own line break, so the first one here makes the blank
  // line that separates the headers from the list of names.
  out.append("\n").append(names).append("\n").append(payload);
}

std::string getV4CanonicalRequest(const std::string& method, const std::string& canonicalURI,
                                  const std::string& canonicalQuery, const SignedHeaders& sh,
                                  const std::string& payload) {
  std::string out;
  // The temporary string from joined() lives until the call returns, so the view taken of it stays
  // valid.
  appendV4CanonicalRequest(out, method, canonicalURI, canonicalQuery, sh, sh.joined(), payload);
  return out;
}

void appendV4StringToSign(std::string& out, std::string_view canonicalRequest, std::string_view scope,
                          std::string_view longDate) {
  constexpr std::string_view kAlgorithm = "AWS4-HMAC-SHA256\n";
  const util::Sha256Digest digest = util::Sha256(canonicalRequest);
  // Two characters for each of the 32 digest bytes make 64, with no terminator; that is why the
  // append below passes the length.
  char hex[2 * digest.size()];
  util::HexEncodeTo(hex, std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
  // The 2 stands for the line breaks after the date and the scope; the algorithm constant carries
  // its own.
  out.reserve(out.size() + kAlgorithm.size() + longDate.size() + scope.size() + 2 + sizeof hex);
  out.append(kAlgorithm).append(longDate).append("\n").append(scope).append("\n");
  out.append(hex, sizeof hex);
}

std::string getV4StringToSign(const std::string& canonicalRequest, const std::string& scope,
                              const std::string& longDate) {
  std::string out;
  appendV4StringToSign(out, canonicalRequest, scope, longDate);
  return out;
}

namespace {

// The key of a day, region and secret, with its pad blocks hashed: four keyed
// hashes, and two blocks of the fifth, that every request of the day would
// otherwise repeat. One per thread, so no lock.
const util::Sha256Pads& signingKey(std::string_view sk, std::string_view region, std::string_view shortDate) {
  struct Derived {
    std::string sk, region, shortDate;
    std::unique_ptr<util::Sha256Pads> key;
    // Wipes the kept secret when the thread ends. Unlike a plain memset before destruction,
    // OPENSSL_cleanse is not optimized away.
    ~Derived() { OPENSSL_cleanse(sk.data(), sk.size()); }
  };
  // The returned reference points into this slot, so it holds only until the same thread asks for
  // a key with another secret, region or day.
  thread_local Derived last;
  // The null test comes first because a fresh slot holds three empty strings, which empty
  // arguments would match while there is still no key.
  if (!last.key || last.shortDate != shortDate || last.region != region || last.sk != sk) {
    // Each result is the key of the next hash, so the order day, region, service, terminator is
    // fixed by the signature scheme.
    std::string k = HmacSha256("AWS4" + std::string(sk), shortDate);
    k = HmacSha256(k, region);
    k = HmacSha256(k, "s3");
    k = HmacSha256(k, "aws4_request");
    last.key = std::make_unique<util::Sha256Pads>(k);
    // The pads have taken in the derived key by now, so the plain copy can be wiped.
    OPENSSL_cleanse(k.data(), k.size());
    last.sk = sk;
    last.region = region;
    last.shortDate = shortDate;
  }
  return *last.key;
}

}  // namespace

// `out` must have room for 64 characters, two for each digest byte; no terminator is written.
void v4SignatureTo(char* out, std::string_view stringToSign, std::string_view sk, std::string_view region,
                   std::string_view shortDate) {
  const util::Sha256Digest signature = util::HmacSha256(signingKey(sk, region, shortDate), stringToSign);
  util::HexEncodeTo(out, std::string_view(reinterpret_cast<const char*>(signature.data()), signature.size()));
}

std::string getSignature(const std::string& stringToSign, const std::string& sk, const std::string& region,
                         const std::string& shortDate) {
  // The string gets its full size first because the signature is written straight into its buffer.
  std::string out(kV4SignatureSize, '\0');
  v4SignatureTo(out.data(), stringToSign, sk, region, shortDate);
  return out;
}

}  // namespace orvex::vltclient
