// The metadata of one object as the engines and the commands use it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "vltclient/client.h"

namespace orvex::storagetool::assist {

struct MetaContext {
  int64_t Size = 0;
  std::string ETag;
  vltclient::TimePoint LastModified;
  std::string RequestId, CacheControl, ContentDisposition, ContentEncoding, ContentLanguage, ContentType, HttpExpires;
  std::string StorageClass, WebsiteRedirectLocation;
  std::map<std::string, std::string> Metadata;
  std::string Restore;
};

// The metadata a HEAD reply carries, every field the engines read.
MetaContext metaContextOf(const vltclient::GetObjectMetadataOutput& out);
// What a listing entry tells of its object: size, entity tag and time.
MetaContext metaContextOf(const vltclient::Content& listed);

// The marker the next page of a listing is asked for after: the server's
// next marker, else the greater of the page's last key and its last
// common prefix. Empty when there is nothing to go on from (no entry, or
// none past the page's own marker): the caller stops instead of asking for
// the same page again.
std::string NextPageMarker(const vltclient::ListObjectsOutput& page);

}  // namespace orvex::storagetool::assist
