#include "cli/qvm_agency.h"

#include "cli/identity_request.h"
#include "common/build_settings.h"
#include "common/console.h"
#include "common/messages.h"
#include "model/response_helpers.h"
#include "model/send_request.h"

namespace orvex::cli {
namespace {

common::CliErrorType ResponseError(const common::CliErrorType& cause, common::ErrTag fallback) {
  return common::AddErrorTag(
      common::CliErrorType{common::GetMessageWithOneParam("GET_QVM_AGENCY_CREDENTIAL_RESPONSE_ERROR",
                                                          cause.errMessage),
                           cause.errTag},
      fallback);
}

common::Result<model::HttpResponse> metadataRequest(std::string_view method, std::string_view url,
                                                    const std::string& metadataToken) {
  auto req = model::NewHttpRequest(std::string(method), url);
  if (!req) return common::Fail(ResponseError(req.error(), common::ErrTag::Cli));
  if (!metadataToken.empty()) req->headers.Set("X-Metadata-Token", metadataToken);
  req->secretHeaders.push_back("X-Metadata-Token");
  auto resp = model::SendRequest(*req, 0, false);
  if (!resp) return common::Fail(ResponseError(resp.error(), common::ErrTag::OpenApi));
  return resp;
}

}  // namespace

AgencyCredential::~AgencyCredential() {
  config::ClearByteMemory(access);
  config::ClearByteMemory(secret);
  config::ClearByteMemory(securityToken);
}

common::Result<AgencyCredential> ReadAgencyCredential(const nlohmann::json& body, std::string_view failKey) {
  const auto fail = [&](std::string trace) {
    common::CLIDebug(trace);
    return common::Fail(common::OpenApiTagError(common::GetMessage(failKey)));
  };
  if (!body.is_object() || !body.contains("credential")) {
    return fail("Response body does not contain 'credential' field.");
  }
  const nlohmann::json& cred = body["credential"];
  if (!cred.is_object()) return fail("The value of 'credential' in the response is not a map.");
  AgencyCredential out;
  std::string* fields[] = {&out.access, &out.secret, &out.securityToken};
  const char* names[] = {"access", "secret", "securitytoken"};
  for (int i = 0; i < 3; ++i) {
    auto it = cred.find(names[i]);
    if (it == cred.end()) return fail(std::string("Response body does not contain '") + names[i] + "' field.");
    if (!it->is_string()) {
      return fail(std::string("The value of '") + names[i] + "' in the response is not a string.");
    }
    *fields[i] = it->get<std::string>();
  }
  if (auto it = cred.find("expires_at"); it != cred.end()) out.expiresAt = *it;
  return out;
}

common::Result<void> getQvmAgTempAKSK(config::Profile& p) {
  common::CLIDebug("Obtaining QVM agency credential\u2026");
  auto resp = metadataRequest("GET", build::qvmAgencyAKSKUrl, "");
  if (!resp) return common::Fail(resp.error());
  auto body = model::GetResponseBody(&*resp, true);
  if (!body) {
    if (resp->statusCode == 401) {
      common::CLIDebug("The instance-metadata service answered 401; a metadata token is needed.");
      return getV2QvmAgTempAKSK(p);
    }
    return common::Fail(ResponseError(body.error(), common::ErrTag::OpenApi));
  }
  auto map = model::ResponseBodyToMap(*body);
  config::ClearByteMemory(*body);
  if (!map) return common::Fail(ResponseError(map.error(), common::ErrTag::OpenApi));
  return getAgCredFromResponse(*map, p);
}

common::Result<void> getV2QvmAgTempAKSK(config::Profile& p) {
  common::CLIDebug("Obtaining QVM api credential\u2026");
  auto tokenResp = metadataRequest("PUT", build::qvmApiTokenUrl, "");
  if (!tokenResp) return common::Fail(tokenResp.error());
  auto token = model::GetResponseBody(&*tokenResp, true);
  if (!token) return common::Fail(ResponseError(token.error(), common::ErrTag::OpenApi));
  config::SecretBytes metadataToken(std::move(*token));
  common::CLIDebug("Obtaining QVM agency credential again\u2026");
  auto resp = metadataRequest("GET", build::qvmAgencyAKSKUrl, metadataToken.str());
  if (!resp) return common::Fail(resp.error());
  auto map = model::GetResponseBodyMap(&*resp);
  if (!map) return common::Fail(ResponseError(map.error(), common::ErrTag::OpenApi));
  return getAgCredFromResponse(*map, p);
}

common::Result<void> getAgCredFromResponse(const nlohmann::json& body, config::Profile& p) {
  auto cred = ReadAgencyCredential(body, "GET_QVM_AGENCY_CREDENTIAL_FAILED_ERROR");
  if (!cred) return common::Fail(cred.error());
  p.AuthMode = "AKSK";
  const auto authFailed = [](const common::CliErrorType& e) {
    return common::Fail(AuthFailedError(e.errMessage, common::ErrTag::Cli));
  };
  if (auto r = p.SetAkAndSk("cli-access-key", "cli-secret-key", cred->access, cred->secret); !r) {
    return authFailed(r.error());
  }
  if (auto r = p.SetSecToken("cli-security-token", cred->securityToken); !r) return authFailed(r.error());
  common::CLIDebug("QVM agency credential obtained.");
  return {};
}

}  // namespace orvex::cli
