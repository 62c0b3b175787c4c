// Downloads of one object whose requests go to a URL signed elsewhere: a
// resource URL used as it stands, or the listing URL of an authorization
// code with the object's key put in. The bytes land in a temporary file
// beside the target and are verified there before the rename, so a
// failure leaves the old target whole.
#pragma once

#include <optional>
#include <string>

#include "storagetool/command/object_helpers.h"
#include "storagetool/transfer/downloads.h"

namespace orvex::storagetool::command::share {

// The address of an object's requests.
struct RequestUrl {
  std::string url;
  bool parsed = false;  // a listing URL: the key is put into its path, "Host" sent
};

// The URL of a request for `key`.
std::string requestUrlFor(const RequestUrl& request, const std::string& key);
// Scheme, host, "/" and the key: how messages and records name the object,
// so that the signature in the query never shows. A text that is no URL
// stands as it is.
std::string objectUrlForMessages(const RequestUrl& request, const std::string& key);

// One GET whose body is closed unread: size, time, ETag, request id and
// metadata of the object. Error: the request's.
transfer::Result<MetaContext> getObjectMetadata(const RequestUrl& request, const std::string& key);

// How the engine's downloads send a GET for `key` through the URL: the
// range and the entity tag to pin become headers.
transfer::GetSender senderFor(const RequestUrl& request, const std::string& key);

// The engine's single-request download through the URL, with retries
// (maxRetryCount), verified against -vmd5 (the object's md5chksum) and the
// object's size; the temporary file lands in the engine's tempFileDir.
transfer::Result<transfer::DownloadOutcome> downloadOverUrl(const transfer::Engine& engine,
                                                            const RequestUrl& request, const std::string& key,
                                                            const std::string& target, const MetaContext& meta);

}  // namespace orvex::storagetool::command::share
