/*
 * Turns a RequestUrl and a key into signed GETs, and hands them to the transfer engine as a sender
 * callback. A caller first fetches the metadata, then passes it to downloadOverUrl, which picks
 * the download by size. Requests use the signed address; names and checkpoints use the address
 * without its query.
 */
#include "storagetool/commands/share/signed_download.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/tool_log.h"
#include "vltclient/url_parts.h"

namespace orvex::storagetool::commands::share {

using namespace framework;
namespace {

using transfer::Fail;
using transfer::TransferError;

// "Host" is set only for a listing URL that parses; otherwise the map stays empty and the client
// gets no header from here.
vltclient::HeaderMap headersFor(const RequestUrl& request) {
  vltclient::HeaderMap headers;
  if (!request.parsed) return headers;
  if (auto parts = vltclient::ParseUrl(request.url)) headers["Host"] = {parts->hostPort};
  return headers;
}

}  // namespace

// A resource URL already names its object, so `key` is ignored for it.
std::string constructGetObjectUrl(const RequestUrl& request, const std::string& key) {
  if (!request.parsed) return request.url;
  return common::Join(constructCommonUrl(request.url, key), "");
}

// The URL's own path is dropped along with its query, so for a path-style resource URL `key` must
// include the bucket.
std::string constructGetObjectUrlWithOutSignature(const RequestUrl& request, const std::string& key) {
  auto parts = vltclient::ParseUrl(request.url);
  if (!parts) return request.url;
  return fmt::format("{}://{}/{}", parts->scheme, parts->hostPort, key);
}

// The GET carries no Range header, so ContentLength is the size of the whole object.
transfer::Result<MetaContext> getObjectMetadata(vltclient::VltClient& client, const RequestUrl& request,
                                                const std::string& key) {
  auto got = client.GetObjectWithSignedUrl(constructGetObjectUrl(request, key), headersFor(request));
  if (!got) return Fail(TransferError::Of(got.error()));
  if (got->Body) got->Body->Close();
  MetaContext m;
  m.Size = got->ContentLength;
  m.ETag = got->ETag;
  m.LastModified = got->LastModified;
  m.RequestId = got->RequestId;
  m.Metadata = got->Metadata;
  return m;
}

// The client is captured by reference and must outlive the sender; the request and key are copies.
transfer::GetSender senderFor(vltclient::VltClient& client, const RequestUrl& request, const std::string& key) {
  return [&client, request, key](const vltclient::GetObjectInput& in) {
    vltclient::HeaderMap headers = headersFor(request);
    if (!in.Range.empty()) headers["Range"] = {in.Range};
    if (!in.IfMatch.empty()) headers["If-Match"] = {in.IfMatch};
    return client.GetObjectWithSignedUrl(constructGetObjectUrl(request, key), headers);
  };
}

std::string checkpointIdOf(const RequestUrl& request, const std::string& key) {
  const std::string url = constructGetObjectUrlWithOutSignature(request, key);
  for (std::string_view scheme : {"http://", "https://"}) {
    if (url.starts_with(scheme)) return url.substr(scheme.size());
  }
  return url;
}

transfer::Result<transfer::DownloadOutcome> downloadOverUrl(const transfer::Engine& engine,
                                                            const RequestUrl& request, const std::string& key,
                                                            const std::string& target, const MetaContext& meta,
                                                            progress::SingleBarChan* bar) {
  const transfer::GetSender send = senderFor(engine.client(), request, key);
  // A size equal to the threshold already takes the ranged path.
  if (meta.Size < engine.settings().bigfileThreshold) {
    return transfer::downloadSmallFile(engine, "", key, "", target, meta, bar, nullptr, send);
  }
  return transfer::downloadBigFile(engine, "", key, "", target, meta, bar, nullptr, send,
                                   checkpointIdOf(request, key));
}

}  // namespace orvex::storagetool::commands::share
