/*
 * Fetches what a signed-in user may use from the portal, in three steps that feed each other: the
 * account list gives an account id, that id selects the permission sets, and the id with a set's
 * agency URN yields temporary credentials. Each send function builds a path, lets portalGet do the
 * exchange and hands the JSON to its matching obtain function, which needs no network. The two
 * lists share one reader and differ only in member names and error texts.
 */
#include "sso/portal_requests.h"

#include "common/build_settings.h"
#include "common/console.h"
#include "common/messages.h"
#include "model/send_request.h"
#include "sso/json_fields.h"
#include "sso/sso_errors.h"
#include "util/json_helpers.h"

namespace orvex::sso {
namespace {

// Does one GET and returns the decoded body. A URL that cannot be turned into a request is tagged
// Cli, as nothing was sent; failures in sending or decoding are tagged OpenApi.
common::Result<nlohmann::json> portalGet(const std::string& pathAndQuery, std::string_view accessToken) {
  const std::string url = "https://" + PortalHost() + pathAndQuery;
  auto req = model::NewHttpRequest("GET", url);
  if (!req) {
    common::CLIDebug(req.error().errMessage);
    return common::Fail(LoginError(req.error().errMessage, common::ErrTag::Cli));
  }
  req->headers.Set("Content-Type", "application/json");
  req->headers.Set("access-token", std::string(accessToken));
  // Has to be listed before the send, since the request is handed over on the next step.
  req->secretHeaders.push_back("Access-Token");
  // The whole URL is logged, query included, which is why the token travels in a header and must
  // not move into the path.
  common::CLIDebug("RequestUrl: " + url);
  auto resp = model::SendRequest(*req, 0, false);
  // Dropped before the result is looked at, so the request no longer holds the token on either
  // path.
  req->headers.Del("access-token");
  if (!resp) {
    auto err = LoginError(resp.error().errMessage, common::ErrTag::OpenApi);
    common::CLIDebug(err.errMessage);
    return common::Fail(err);
  }
  auto body = model::GetResponseBodyMap(&*resp);
  if (!body) return common::Fail(LoginError(body.error().errMessage, common::ErrTag::OpenApi));
  return std::move(*body);
}

// The name -> id map of a list answer; the causes name the list's kind.
struct ListWords {
  // The views are filled from string literals and used only during the call. The texts cover a
  // list that is absent, empty or not an array, an entry that is not an object, and a list where
  // no entry has both texts.
  std::string_view list, name, id;
  std::string_view none, notMap, noneUsable;
};

common::Result<NameMap> readNameMap(const nlohmann::json& body, const ListWords& w) {
  // For a body that is not an object this is just a placeholder; the condition below tests
  // is_object first and so never dereferences it.
  auto it = body.is_object() ? body.find(w.list) : body.end();
  if (!body.is_object() || it == body.end() || !it->is_array() || it->empty()) {
    return common::Fail(LoginError(w.none, common::ErrTag::OpenApi));
  }
  NameMap out;
  for (const nlohmann::json& entry : *it) {
    // One entry of the wrong type fails the whole list, whereas an object lacking a usable name or
    // id is merely skipped.
    if (!entry.is_object()) return common::Fail(LoginError(w.notMap, common::ErrTag::OpenApi));
    auto name = NonEmptyText(entry, w.name);
    auto id = NonEmptyText(entry, w.id);
    // Assignment lets a later duplicate win: "a" with id 1 and then "a" with id 2 leaves a -> 2.
    if (name && id) out[*name] = *id;
  }
  if (out.empty()) return common::Fail(LoginError(w.noneUsable, common::ErrTag::OpenApi));
  return out;
}

}  // namespace

std::string PortalHost() {
  std::string_view host = build::identityCenterPortalUrl;
  for (std::string_view scheme : {"https://", "http://"}) {
    if (host.starts_with(scheme)) host.remove_prefix(scheme.size());
  }
  while (host.ends_with('/')) host.remove_suffix(1);
  return std::string(host);
}

common::Result<NameMap> sendRequestForAccountId(std::string_view accessToken) {
  auto body = portalGet("/v1/assigned-accounts", accessToken);
  if (!body) return common::Fail(body.error());
  return obtainAccountIdFromBody(*body);
}

common::Result<NameMap> obtainAccountIdFromBody(const nlohmann::json& body) {
  return readNameMap(body, {"account_list", "account_name", "account_id", "Response body has no account message.",
                            "Accounts message not map type.",
                            "After parsing the response body has no accounts message."});
}

common::Result<NameMap> sendRequestForPermissionSetName(std::string_view accessToken, std::string_view accountId) {
  // Escaped so that a character such as & stays part of the value instead of starting another
  // parameter.
  auto body = portalGet("/v1/assigned-agencies?account_id=" + util::escape(accountId), accessToken);
  if (!body) return common::Fail(body.error());
  return obtainPermissionSetNameFromBody(*body);
}

common::Result<NameMap> obtainPermissionSetNameFromBody(const nlohmann::json& body) {
  return readNameMap(body, {"agency_list", "permission_set_name", "agency_urn",
                            "Response body has no permission set message.", "Permission set message not map type.",
                            "After parsing the response body has no permission set message."});
}

common::Result<nlohmann::json> sendRequestForStsToken(std::string_view accessToken, std::string_view accountId,
                                                      std::string_view agencyUrn) {
  auto body = portalGet(
      "/v1/credentials?target_account_id=" + util::escape(accountId) + "&agency_urn=" + util::escape(agencyUrn),
      accessToken);
  if (!body) return common::Fail(body.error());
  return obtainStsTokenFromBody(*body);
}

// Checks only that the member is an object. An empty one passes, so callers must check the
// credential fields themselves.
common::Result<nlohmann::json> obtainStsTokenFromBody(const nlohmann::json& body) {
  auto it = body.is_object() ? body.find("agency_credentials") : body.end();
  if (!body.is_object() || it == body.end()) {
    return common::Fail(LoginError("Response body has no agency credential message.", common::ErrTag::OpenApi));
  }
  if (!it->is_object()) {
    return common::Fail(LoginError("Agency credential message not map type.", common::ErrTag::OpenApi));
  }
  return *it;
}

}  // namespace orvex::sso
