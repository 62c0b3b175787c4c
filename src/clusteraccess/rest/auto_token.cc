#include "clusteraccess/rest/auto_token.h"

#include <openssl/objects.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "clusteraccess/rest/request.h"
#include "common/text.h"
#include "util/base64.h"
#include "util/log.h"

namespace orvex::clusteraccess::rest {
namespace {

constexpr std::string_view kSM3Oid = "1.2.156.10197.1.401";

std::string_view Other(std::string_view type) { return type == kCipherSM ? kCipherGeneral : kCipherSM; }

// A hook's error text must not carry the token into the log.
std::string WithoutToken(const std::string& text, const std::string& token) {
  return token.empty() ? text : common::ReplaceAll(text, token, "***");
}

}  // namespace

TokenHooks& Hooks() {
  static TokenHooks hooks;
  return hooks;
}

TokenCaches Caches() {
  using namespace std::chrono_literals;
  static cache::Cache first(12h, 24h), second(12h, 24h), shortLived(1min, 2min);
  return {first, second, shortLived};
}

bool IsSMPkiTokenEnable() {
  const char* v = std::getenv("SM_PKITOKEN_STATUS");
  std::string_view status = v != nullptr ? v : "SMNotSupport";
  return status == "SMOnly" || status == "SMCompatible";
}

common::Result<bool> IsSMPkiToken(const std::string& token) {
  std::string text = token;
  std::replace(text.begin(), text.end(), '-', '/');
  auto der = util::Base64Decode(text, {.skipLineBreaks = true});
  if (!der) return common::Fail(common::CliErrorType{"decode base64: illegal base64 data"});
  const auto* p = reinterpret_cast<const unsigned char*>(der->data());
  std::unique_ptr<PKCS7, decltype(&PKCS7_free)> p7(d2i_PKCS7(nullptr, &p, static_cast<long>(der->size())),
                                                   &PKCS7_free);
  if (!p7 || !PKCS7_type_is_signed(p7.get())) {
    return common::Fail(common::CliErrorType{"pkcs7.Parse: not a signed-data structure"});
  }
  STACK_OF(PKCS7_SIGNER_INFO)* signers = PKCS7_get_signer_info(p7.get());
  if (signers == nullptr || sk_PKCS7_SIGNER_INFO_num(signers) != 1) {
    return common::Fail(common::CliErrorType{"should be only one signature found"});
  }
  PKCS7_SIGNER_INFO* si = sk_PKCS7_SIGNER_INFO_value(signers, 0);
  X509_ALGOR* digest = nullptr;
  PKCS7_SIGNER_INFO_get0_algs(si, nullptr, &digest, nullptr);
  const ASN1_OBJECT* oid = nullptr;
  if (digest != nullptr) X509_ALGOR_get0(&oid, nullptr, nullptr, digest);
  char buf[80] = {0};
  if (oid != nullptr) OBJ_obj2txt(buf, sizeof buf, oid, 1);
  return std::string_view(buf) == kSM3Oid;
}

std::tuple<std::string, std::string, std::optional<common::CliErrorType>> ResignTokenIfNeeded(
    const std::string& token, const std::string& service) {
  auto sm = IsSMPkiToken(token);
  if (!sm) {
    return {token, std::string(kCipherGeneral),
            common::CliErrorType{"get current token cipher type error: " + sm.error().Error()}};
  }
  const std::string current(*sm ? kCipherSM : kCipherGeneral);
  bool wantSM = false;
  if (!service.empty()) {
    auto want = Hooks().targetServiceSMConfig(service);
    if (!want) return {token, current, common::CliErrorType{"get target service sm config: " + want.error().Error()}};
    wantSM = *want;
  }
  const std::string wanted(wantSM ? kCipherSM : kCipherGeneral);
  if (wanted == current) return {token, current, std::nullopt};
  auto resigned = Hooks().resignToken(token, wanted);
  if (!resigned) return {token, current, resigned.error()};
  return {*resigned, wanted, std::nullopt};
}

std::expected<model::HttpResponse, model::TransportError> DoRequestWithAutoToken(model::HttpClient& client,
                                                                                model::HttpRequest req) {
  const TokenHooks& hooks = Hooks();
  if (!hooks.targetServiceSMConfig || !hooks.resignToken || !IsSMPkiTokenEnable() ||
      !req.headers.Has("X-Auth-Token")) {
    return client.Do(req);
  }
  const std::string original = req.headers.Get("X-Auth-Token");
  auto svc = hooks.targetServices.find(req.url.Hostname());
  auto [token, cipher, err] = ResignTokenIfNeeded(original, svc != hooks.targetServices.end() ? svc->second : "");
  if (err) {
    util::CliLogAt(util::kErrorLevel, "resign error: " + WithoutToken(err->Error(), original));
  } else {
    req.headers.Set("X-Auth-Token", token);
  }
  auto resp = client.Do(req);
  if (!resp || resp->statusCode != 401 || err || !req.body.empty()) return resp;
  util::CliLogAt(util::kWarningLevel, req.method + " " + WithoutUserInfo(req.url.String()) + " 401 response, current cipher type is " +
                                          cipher + ", try with another cipher type");
  std::string retry = original;
  if (token == original) {
    auto other = hooks.resignToken(original, Other(cipher));
    if (!other) return resp;
    retry = *other;
  }
  req.headers.Set("X-Auth-Token", retry);
  return client.Do(req);
}

}  // namespace orvex::clusteraccess::rest
