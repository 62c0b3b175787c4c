/*
 * Turns the client's replies into MetaContext and finds where the next page of a listing starts. A
 * HEAD reply fills the whole struct, while a listing entry fills three fields and leaves the rest
 * at their defaults. NextPageMarker works from one page alone and keeps no state.
 */
#include "storagetool/assist/object_meta.h"

#include <algorithm>

namespace orvex::storagetool::assist {

MetaContext metaContextOf(const vltclient::GetObjectMetadataOutput& out) {
  MetaContext m;
  m.Size = out.ContentLength;
  m.ETag = out.ETag;
  m.LastModified = out.LastModified;
  m.RequestId = out.RequestId;
  m.CacheControl = out.HttpHeader.CacheControl;
  m.ContentDisposition = out.HttpHeader.ContentDisposition;
  m.ContentEncoding = out.HttpHeader.ContentEncoding;
  m.ContentLanguage = out.HttpHeader.ContentLanguage;
  m.ContentType = out.HttpHeader.ContentType;
  m.HttpExpires = out.HttpHeader.HttpExpires;
  m.StorageClass = out.StorageClass;
  m.WebsiteRedirectLocation = out.WebsiteRedirectLocation;
  m.Metadata = out.Metadata;
  m.Restore = out.Restore;
  return m;
}

MetaContext metaContextOf(const vltclient::Content& listed) {
  // An empty RequestId or Metadata here means "not told", not that the object has none.
  MetaContext m;
  m.Size = listed.Size;
  m.ETag = listed.ETag;
  m.LastModified = listed.LastModified;
  return m;
}

std::string NextPageMarker(const vltclient::ListObjectsOutput& page) {
  if (!page.NextMarker.empty()) return page.NextMarker;
  // Keys and prefixes come in two lists, so the page ends at the greater of both: after key "a/z"
  // and prefix "b/" the marker is "b/".
  std::string last = std::max(page.Contents.empty() ? std::string() : page.Contents.back().Key,
                              page.CommonPrefixes.empty() ? std::string() : page.CommonPrefixes.back());
  return last > page.Marker ? last : std::string();
}

}  // namespace orvex::storagetool::assist
