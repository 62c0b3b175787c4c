// Downloads of one object whose requests go to a URL signed elsewhere: a
// resource URL used as it stands, or the listing URL of an authorization
// code with the object's key put in. The bytes land in a temporary file
// beside the target and are verified there before the rename, so a
// failure leaves the old target whole.
#pragma once

#include <optional>
#include <string>

#include "storagetool/framework/object_helpers.h"
#include "storagetool/transfer/downloads.h"

namespace orvex::storagetool::commands::share {

// The address of an object's requests.
struct RequestUrl {
  std::string url;
  bool parsed = false;  // a listing URL: the key is put into its path, "Host" sent
};

// The URL of a request for `key`.
std::string constructGetObjectUrl(const RequestUrl& request, const std::string& key);
// Scheme, host, "/" and the key: how messages and records name the object,
// so that the signature in the query never shows. A text that is no URL
// stands as it is.
std::string constructGetObjectUrlWithOutSignature(const RequestUrl& request, const std::string& key);

// One GET through `client` whose body is closed unread: size, time, ETag,
// request id and metadata of the object. Error: the request's.
transfer::Result<framework::MetaContext> getObjectMetadata(vltclient::VltClient& client, const RequestUrl& request,
                                                         const std::string& key);

// How the engine's downloads send a GET for `key` through the URL on
// `client`: the range and the entity tag to pin become headers.
transfer::GetSender senderFor(vltclient::VltClient& client, const RequestUrl& request, const std::string& key);

// The object URL without its "http://" or "https://": what names the
// object in its checkpoint file, so that no signature is part of it and a
// renewed signature still resumes.
std::string checkpointIdOf(const RequestUrl& request, const std::string& key);

// The engine's download through the URL: in one request below the
// engine's threshold, else in ranges pinned to the object's ETag with a
// checkpoint that a later run resumes. Retries, -vmd5 (the object's
// md5chksum), -vlength and the temporary-file rule are the engine's. `bar`
// is a batch's (none: the object's own bar and hints).
transfer::Result<transfer::DownloadOutcome> downloadOverUrl(const transfer::Engine& engine,
                                                            const RequestUrl& request, const std::string& key,
                                                            const std::string& target, const framework::MetaContext& meta,
                                                            progress::SingleBarChan* bar);

}  // namespace orvex::storagetool::commands::share
