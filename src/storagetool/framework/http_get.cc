/*
 * Sends one GET through a transport made for this call and returns the status with the body read
 * into a string. A reply with an error status still counts as success here, so callers must look
 * at the status themselves.
 */
#include "storagetool/framework/http_get.h"

#include <fmt/format.h>

#include "vltclient/transport.h"

namespace orvex::storagetool::framework {

common::Result<HttpBody> HttpGet(const std::string& url, int timeoutSeconds, size_t limit) {
  const size_t scheme = url.find("://");
  // Refuses an address without a scheme before a transport is built. Only the presence of "://" is
  // tested, not which scheme it is.
  if (scheme == std::string::npos) {
    return common::Fail(common::CliErrorType{fmt::format("Get \"{}\": unsupported protocol scheme \"\"", url)});
  }
  vltclient::TransportSettings settings;
  settings.connectTimeout = settings.socketTimeout = settings.headerTimeout = timeoutSeconds;
  settings.proxyFromEnv = true;
  vltclient::Transport transport(settings);
  vltclient::HttpRequest request;
  request.method = "GET";
  request.url = url;
  auto reply = transport.Send(request);
  if (!reply) return common::Fail(common::CliErrorType{fmt::format("Get \"{}\": {}", url, reply.error().Message())});
  // A reply without a body leaves the string empty, which is no error.
  HttpBody out{reply->statusCode, {}};
  if (reply->body) {
    auto body = vltclient::ReadAll(*reply->body, limit);
    if (!body) return common::Fail(common::CliErrorType{body.error().Message()});
    out.body = std::move(*body);
  }
  return out;
}

}  // namespace orvex::storagetool::framework
