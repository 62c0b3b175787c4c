/*
 * Answers whether a header or query parameter name belongs to one of three fixed sets. Each public
 * function asks a set held in a function-local static, built on the first call and shared
 * unchanged by later ones. Names are compared byte for byte, so the caller lowers them first:
 * "etag" is found, "ETag" is not.
 */
#include "vltclient/protocol_tables.h"

#include <unordered_set>

namespace orvex::vltclient {

namespace {

using NameSet = std::unordered_set<std::string_view>;

// The views point at string literals, which live as long as the program, so the set owns no text.
// The language lets one thread build the static while others wait.
const NameSet& keptRequestHeaders() {
  static const NameSet s = {"content-type", "content-md5", "content-sha256", "content-length", "content-language",
                            "expires", "origin", "cache-control", "content-disposition", "content-encoding",
                            "access-control-request-method", "access-control-request-headers",
                            "x-default-storage-class", "location", "date", "etag", "range", "host",
                            "if-modified-since", "if-unmodified-since", "if-match", "if-none-match",
                            "last-modified", "content-range", "accept-encoding", "x-hic-info", "safe-area"};
  return s;
}

const NameSet& loggedResponseHeaders() {
  static const NameSet s = {"content-type", "etag", "connection", "content-length", "date", "server",
                            "x-reserved-indicator"};
  return s;
}

// These names decide what enters the signed resource, so adding or dropping one changes the
// signature of requests that carry it. "uploadId" has to be asked for as "uploadid".
const NameSet& signedSubResources() {
  static const NameSet s = {
      "acl", "backtosource", "metadata", "policy", "torrent", "logging", "location", "storageinfo", "quota",
      "storageclass", "storagepolicy", "requestpayment", "versions", "versioning", "versionid", "uploads",
      "uploadid", "partnumber", "website", "notification", "lifecycle", "deletebucket", "delete", "cors",
      "restore", "encryption", "tagging", "append", "modify", "position", "replication", "response-content-type",
      "response-content-language", "response-expires", "response-cache-control", "response-content-disposition",
      "response-content-encoding", "x-image-process", "x-oss-process", "x-image-save-bucket",
      "x-image-save-object", "ignore-sign-in-query", "name", "rename", "customdomain", "mirrorbacktosource",
      "x-vlt-accesslabel", "object-lock", "retention", "x-vlt-security-token", "truncate", "length", "inventory",
      "directcoldaccess", "attname", "cdnnotifyconfiguration", "publicaccessblock", "bucketstatus",
      "policystatus", "vltcompresspolicy", "dispolicy"};
  return s;
}

}  // namespace

// The look-up takes the view as its key, so no string is made.
bool IsKeptRequestHeader(std::string_view lowerName) { return keptRequestHeaders().contains(lowerName); }
bool IsLoggedResponseHeader(std::string_view lowerName) { return loggedResponseHeaders().contains(lowerName); }
bool IsSignedSubResource(std::string_view lowerName) { return signedSubResources().contains(lowerName); }

}  // namespace orvex::vltclient
