#include "clusteraccess/gateway/call.h"

#include "clusteraccess/clusterapi/schema.h"
#include "clusteraccess/gateway/error_response.h"
#include "clusteraccess/gateway/path_ids.h"

namespace orvex::clusteraccess::gateway {
namespace {

common::Result<std::string> FillPath(const Call& call) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < call.path.size(); ++i) {
    if (call.path.compare(i, 2, "%s") != 0 || next >= call.ids.size()) {
      out += call.path[i];
      continue;
    }
    auto segment = PathSegment(call.ids[next].first, call.ids[next].second);
    if (!segment) return segment;
    out += *segment;
    ++next;
    ++i;
  }
  return out;
}

}  // namespace

common::Result<void> Perform(const rest::RESTClient& rest, const rest::AuthProvider* auth, const Call& call,
                             CallResult& result) {
  auto path = FillPath(call);
  if (!path) return common::Fail(path.error());
  rest::Request r = rest.NewRequest();
  r.WithMethod(call.method).WithPath(*path).WithHeader("Content-Type", {call.contentType});
  for (const auto& [name, value] : call.query) r.WithQueryParam(name, value);
  for (const auto& [name, value] : call.headers) {
    if (!value.empty()) r.WithHeader(name, {value});
  }
  if (call.body) r.WithBody(*call.body);
  if (call.throttle != nullptr) r.WithThrottle(call.throttle);
  r.WithAuthProvider(auth);
  QKEErrorResponse decoder;
  if (auto sent = result.Response.PerformRequest(r, call.errorDecoder ? &decoder : nullptr); !sent) {
    return common::Fail(common::CliErrorType{call.sendErrorPrefix + sent.error().Error()});
  }
  if (!call.decodeBody) return {};
  auto doc = clusterapi::ParseJson(result.Response.Body);
  if (!doc) return common::Fail(common::CliErrorType{call.decodeErrorPrefix + doc.error().Error()});
  result.Payload = std::move(*doc);
  return {};
}

}  // namespace orvex::clusteraccess::gateway
