// The V4 canonical request, string to sign and derived-key signature.
#include <openssl/crypto.h>

#include "common/text.h"
#include "vltclient/digest.h"
#include "util/hex.h"
#include "vltclient/signer.h"
#include "vltclient/text_util.h"

namespace orvex::vltclient {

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

SignedHeaders getSignedHeaders(HeaderMap& headers) {
  SignedHeaders s;
  for (auto it = headers.begin(); it != headers.end();) {
    std::string name = common::ToLower(common::TrimSpace(it->first));
    if (name.empty()) {
      it = headers.erase(it);
      continue;
    }
    auto& slot = s.values[name];
    slot.insert(slot.end(), it->second.begin(), it->second.end());
    ++it;
  }
  for (const auto& [name, values] : s.values) s.names.push_back(name);  // a map iterates sorted
  return s;
}

std::pair<std::string, std::string> getCredential(const std::string& ak, const std::string& region,
                                                  const std::string& shortDate) {
  std::string scope = shortDate + "/" + region + "/s3/aws4_request";
  return {ak + "/" + scope, scope};
}

std::string getV4CanonicalRequest(const std::string& method, const std::string& canonicalURI,
                                  const std::string& canonicalQuery, const SignedHeaders& sh,
                                  const std::string& payload) {
  std::string out = method + "\n" + canonicalURI + "\n" + canonicalQuery + "\n";
  std::string names;
  for (const auto& name : sh.names) {
    for (const auto& v : sh.values.at(name)) out += name + ":" + v + "\n";
    if (!names.empty()) names.push_back(';');
    names += name;
  }
  out += "\n" + names + "\n" + payload;
  return out;
}

std::string getV4StringToSign(const std::string& canonicalRequest, const std::string& scope,
                              const std::string& longDate) {
  return "AWS4-HMAC-SHA256\n" + longDate + "\n" + scope + "\n" + HexSha256(canonicalRequest);
}

namespace {

// The key of a day, region and secret: four keyed hashes that every request
// of the day would otherwise repeat. One per thread, so no lock.
const std::string& signingKey(const std::string& sk, const std::string& region, const std::string& shortDate) {
  struct Derived {
    std::string sk, region, shortDate, key;
    ~Derived() {
      OPENSSL_cleanse(key.data(), key.size());
      OPENSSL_cleanse(sk.data(), sk.size());
    }
  };
  thread_local Derived last;
  if (last.key.empty() || last.shortDate != shortDate || last.region != region || last.sk != sk) {
    std::string k = HmacSha256("AWS4" + sk, shortDate);
    k = HmacSha256(k, region);
    k = HmacSha256(k, "s3");
    last.key = HmacSha256(k, "aws4_request");
    last.sk = sk;
    last.region = region;
    last.shortDate = shortDate;
  }
  return last.key;
}

}  // namespace

std::string getSignature(const std::string& stringToSign, const std::string& sk, const std::string& region,
                         const std::string& shortDate) {
  return util::HexEncode(HmacSha256(signingKey(sk, region, shortDate), stringToSign));
}

}  // namespace orvex::vltclient
