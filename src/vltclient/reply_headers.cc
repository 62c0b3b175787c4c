/*
 * Fills typed output fields from the ResponseHeaders already stored in each output. Names are
 * looked up in short lower-case form, such as "version-id", so the map must hold them that way
 * before a parser runs. Shared helpers convert numbers, times, storage classes and encryption
 * headers, and bad values fall back to defaults instead of raising an error. Object heads are read
 * by a single merge of the sorted map with a sorted table. Some parsers also move "meta-" headers
 * to short names in the map, which makes the order of reads matter.
 */
#include "vltclient/reply_headers.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <vector>

#include "vltclient/encoding.h"
#include "vltclient/xml_reader.h"

namespace orvex::vltclient {

namespace {

const std::string& first(const HeaderMap& h, std::string_view name) { return firstHeader(h, name); }

// The whole text must be one number that fits T. "+5" gives 5, while "", "12x" and a value out of
// range all give the fallback.
template <class T>
T numberOf(std::string_view v, T fallback) {
  // std::from_chars does not accept a leading plus sign, so it is dropped first.
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  T out{};
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  // Comparing end with the end of the text is what rejects trailing characters, because from_chars
  // succeeds on the leading digits alone.
  if (v.empty() || ec != std::errc() || end != v.data() + v.size()) return fallback;
  return out;
}

template <class T>
T number(const HeaderMap& h, std::string_view name, T fallback) {
  return numberOf(std::string_view(first(h, name)), fallback);
}

// A missing date and one that cannot be parsed give the same default TimePoint, so callers cannot
// tell them apart.
TimePoint rfc1123Of(std::string_view v) {
  if (v.empty()) return TimePoint{};
  auto t = ParseRfc1123(v);
  return t ? *t : TimePoint{};
}

TimePoint rfc1123(const HeaderMap& h, std::string_view name) { return rfc1123Of(first(h, name)); }

// Presence decides, not content: a preferred header that is present but empty still wins over the
// other.
const std::string& eitherOf(const HeaderMap& h, std::string_view preferred, std::string_view other) {
  return hasHeader(h, preferred) ? first(h, preferred) : first(h, other);
}

template <class Out>
void parseCorsHeader(const HeaderMap& h, Out& out) {
  out.AllowOrigin = first(h, "access-control-allow-origin");
  out.AllowHeader = first(h, "access-control-allow-headers");
  out.MaxAgeSeconds = number<int>(h, "access-control-max-age", 0);
  out.AllowMethod = first(h, "access-control-allow-methods");
  out.ExposeHeader = first(h, "access-control-expose-headers");
}

void parseContentHeader(const HeaderMap& h, HttpHeader& out) {
  out.ContentDisposition = first(h, "content-disposition");
  out.ContentEncoding = first(h, "content-encoding");
  out.ContentLanguage = first(h, "content-language");
  out.ContentType = first(h, "content-type");
}

// The content headers of an object.
void parseObjectContentHeader(const HeaderMap& h, HttpHeader& out) {
  parseContentHeader(h, out);
  out.CacheControl = first(h, "cache-control");
  out.HttpExpires = first(h, "expires");
}

// Moves every "meta-" header to its short name, in the map and in `metadata`.
// False when there was none and the map is as it was.
bool extractMetadata(HeaderMap& h, std::map<std::string, std::string>& metadata) {
  // Cleared before the search, so old entries disappear even when false is returned.
  metadata.clear();
  // The names are copied first because the second loop erases and inserts in the map, which must
  // not happen during the walk over it. The copies also outlive the erased keys.
  std::vector<std::string> names;
  for (const auto& [name, values] : h) {
    if (name.starts_with("meta-")) names.push_back(name);
  }
  if (names.empty()) return false;
  for (const std::string& name : names) {
    std::vector<std::string> values = std::move(h[name]);
    h.erase(name);
    // 5 is the length of "meta-", so "meta-color" becomes "color".
    std::string shortName = name.substr(5);
    // A header without values is renamed in the map but gets no metadata entry.
    if (!values.empty()) metadata[shortName] = values.front();
    // Assignment replaces a header already stored under the short name: "meta-etag" takes the
    // place of "etag". Reads that need the standard header must therefore come before this step.
    h[shortName] = std::move(values);
  }
  return true;
}

}  // namespace

// Maps both dialects to one set of names, for example "GLACIER" and "COLD" to "COLD". Matching is
// exact, and an unknown or empty value gives "".
StorageClassType ParseStringToStorageClassType(const std::string& v) {
  if (v == "STANDARD") return "STANDARD";
  if (v == "WARM" || v == "STANDARD_IA") return "WARM";
  if (v == "COLD" || v == "GLACIER") return "COLD";
  if (v == "DEEP_ARCHIVE") return "DEEP_ARCHIVE";
  if (v == "INTELLIGENT_TIERING") return "INTELLIGENT_TIERING";
  return "";
}

// Returns one of three alternatives: customer key, KMS-style header, or std::monostate when
// neither header is present. The customer algorithm is tested first, so it decides even if
// "server-side-encryption" is also there.
SseHeader parseSseHeader(const HeaderMap& h) {
  if (hasHeader(h, "server-side-encryption-customer-algorithm")) {
    SseCHeader c;
    c.Encryption = first(h, "server-side-encryption-customer-algorithm");
    c.KeyMD5 = first(h, "server-side-encryption-customer-key-md5");
    return c;
  }
  if (!hasHeader(h, "server-side-encryption")) return std::monostate{};
  SseKmsHeader k;
  k.Encryption = first(h, "server-side-encryption");
  // The "aws" spelling of the key id is preferred when both are sent.
  k.Key = eitherOf(h, "server-side-encryption-aws-kms-key-id", "server-side-encryption-kms-key-id");
  k.DataEncryption = first(h, "server-side-data-encryption");
  bool enabled = false;
  // A word that parseBoolWord does not accept leaves BucketKeyEnabled at its default.
  if (parseBoolWord(first(h, "server-side-encryption-bucket-key-enabled"), enabled)) k.BucketKeyEnabled = enabled;
  k.RotationPeriod = number<int64_t>(h, "server-side-encryption-bucket-key-rotation-period", 0);
  return k;
}

namespace {

// A header of an object's head and how its first value ("" when there is
// none) fills its field.
struct HeadField {
  std::string_view name;
  // A plain function pointer suffices because the lambdas in the table capture nothing, which also
  // lets the table be constexpr.
  void (*take)(GetObjectMetadataOutput& out, const std::string& value);
};

using Head = GetObjectMetadataOutput;
// In the order of the names, which is the order of the map.
constexpr HeadField kObjectHead[] = {
    {"access-control-allow-headers", [](Head& o, const std::string& v) { o.AllowHeader = v; }},
    {"access-control-allow-methods", [](Head& o, const std::string& v) { o.AllowMethod = v; }},
    {"access-control-allow-origin", [](Head& o, const std::string& v) { o.AllowOrigin = v; }},
    {"access-control-expose-headers", [](Head& o, const std::string& v) { o.ExposeHeader = v; }},
    {"access-control-max-age", [](Head& o, const std::string& v) { o.MaxAgeSeconds = numberOf<int>(v, 0); }},
    {"cache-control", [](Head& o, const std::string& v) { o.HttpHeader.CacheControl = v; }},
    {"content-disposition", [](Head& o, const std::string& v) { o.HttpHeader.ContentDisposition = v; }},
    {"content-encoding", [](Head& o, const std::string& v) { o.HttpHeader.ContentEncoding = v; }},
    {"content-language", [](Head& o, const std::string& v) { o.HttpHeader.ContentLanguage = v; }},
    {"content-length", [](Head& o, const std::string& v) { o.ContentLength = numberOf<int64_t>(v, 0); }},
    {"content-type", [](Head& o, const std::string& v) { o.HttpHeader.ContentType = v; }},
    {"etag", [](Head& o, const std::string& v) { o.ETag = v; }},
    {"expiration", [](Head& o, const std::string& v) { o.Expiration = v; }},
    {"expires", [](Head& o, const std::string& v) { o.HttpHeader.HttpExpires = v; }},
    {"last-modified", [](Head& o, const std::string& v) { o.LastModified = rfc1123Of(v); }},
    {"next-append-position", [](Head& o, const std::string& v) { o.NextAppendPosition = v; }},
    {"object-type", [](Head& o, const std::string& v) { o.ObjectType = v; }},
    {"restore", [](Head& o, const std::string& v) { o.Restore = v; }},
    {"version-id", [](Head& o, const std::string& v) { o.VersionId = v; }},
    {"website-redirect-location", [](Head& o, const std::string& v) { o.WebsiteRedirectLocation = v; }},
};
// The merge in parseObjectHead depends on this order. An entry out of place could be passed over
// and set to its default although its header is present, so a new row must go in at its sorted
// position.
static_assert(std::ranges::is_sorted(kObjectHead, {}, &HeadField::name));

// Fills the fields of an object's head; true when a "meta-" header was moved
// to its short name (which may shadow a standard header read before).
bool parseObjectHead(GetObjectMetadataOutput& out) {
  static const std::string kNone;
  HeaderMap& h = out.ResponseHeaders;
  // One walk over the map and the table side by side instead of a look-up
  // per field; every field is set once, to "" (or its default) when absent.
  const HeadField* field = std::begin(kObjectHead);
  const HeadField* const end = std::end(kObjectHead);
  // With headers "etag", "foo" and "version-id", the fields up to "content-type" get "" and "etag"
  // is taken. At "foo", "expiration" and "expires" get "", and "foo" itself matches no field.
  // "version-id" is taken once the fields between have been emptied.
  for (auto at = h.begin(); at != h.end() && field != end; ++at) {
    for (; field != end && field->name < at->first; ++field) field->take(out, kNone);
    if (field != end && field->name == at->first) {
      // A header that is present with no values counts as absent.
      field->take(out, at->second.empty() ? kNone : at->second.front());
      ++field;
    }
  }
  // Fields sorted after the last header are still unset here. With an empty map this loop resets
  // the whole table.
  for (; field != end; ++field) field->take(out, kNone);
  // Outside the table, an absent header leaves StorageClass as it was, while an unknown value sets
  // it to "".
  if (hasHeader(h, "storage-class")) out.StorageClass = ParseStringToStorageClassType(first(h, "storage-class"));
  out.SseHeader = parseSseHeader(h);
  // Must stay last: a name such as "meta-server-side-encryption" would otherwise replace the
  // standard header before it is read.
  return extractMetadata(h, out.Metadata);
}

}  // namespace

void ParseGetObjectMetadataOutput(GetObjectMetadataOutput& out) { parseObjectHead(out); }

void ParseGetObjectOutput(GetObjectOutput& out) {
  const bool renamed = parseObjectHead(out);
  const HeaderMap& h = out.ResponseHeaders;
  // Only the exact text "true" counts.
  out.DeleteMarker = first(h, "delete-marker") == "true";
  // The content headers are read again from the map as the metadata left it;
  // unchanged, it holds what was read already.
  if (renamed) parseObjectContentHeader(h, out.HttpHeader);
  // Copied after the possible second read, so Expires agrees with the final HttpExpires.
  out.Expires = out.HttpHeader.HttpExpires;
}

void ParseGetAttributeOutput(GetAttributeOutput& out) {
  ParseGetObjectMetadataOutput(out);
  // -1 marks a missing or malformed mode, which keeps it distinct from a real 0.
  out.Mode = number<int>(out.ResponseHeaders, "mode", -1);
}

void ParseSetObjectMetadataOutput(SetObjectMetadataOutput& out) {
  HeaderMap& h = out.ResponseHeaders;
  out.StorageClass = ParseStringToStorageClassType(eitherOf(h, "x-default-storage-class", "storage-class"));
  out.MetadataDirective = first(h, "metadata-directive");
  out.HttpHeader.CacheControl = first(h, "cache-control");
  parseContentHeader(h, out.HttpHeader);
  out.Expires = first(h, "expires");
  out.WebsiteRedirectLocation = first(h, "website-redirect-location");
  // Here the metadata is moved after the standard fields are read, and nothing is read again, so a
  // "meta-content-type" header does not affect HttpHeader.
  extractMetadata(h, out.Metadata);
}

void ParseGetBucketMetadataOutput(GetBucketMetadataOutput& out) {
  const HeaderMap& h = out.ResponseHeaders;
  parseCorsHeader(h, out);
  out.StorageClass = ParseStringToStorageClassType(eitherOf(h, "x-default-storage-class", "storage-class"));
  out.Version = first(h, "version");
  out.Location = eitherOf(h, "bucket-region", "bucket-location");
  out.Epid = first(h, "epid");
  out.AZRedundancy = first(h, "az-redundancy") == "3az" ? "3az" : "";
  const std::string& redundancy = first(h, "bucket-redundancy");
  // Only the two listed words pass; anything else becomes "".
  out.BucketRedundancy = redundancy == "FUSION" || redundancy == "CLASSIC" ? redundancy : "";
  // An absent header means "Disabled", whereas a header with an unrecognised value gives "", so
  // the two cases stay distinguishable.
  if (!hasHeader(h, "fs-file-interface")) {
    out.FSStatus = "Disabled";
  } else {
    const std::string& fs = first(h, "fs-file-interface");
    out.FSStatus = fs == "Enabled" || fs == "Disabled" ? fs : "";
  }
}

void ParsePutObjectOutput(PutObjectOutput& out) {
  const HeaderMap& h = out.ResponseHeaders;
  out.VersionId = first(h, "version-id");
  out.SseHeader = parseSseHeader(h);
  // Always assigned, so a missing header gives "", in contrast to the object head.
  out.StorageClass = ParseStringToStorageClassType(first(h, "storage-class"));
  out.ETag = first(h, "etag");
}

void ParseNewFolderOutput(NewFolderOutput& out) { ParsePutObjectOutput(out); }

// ETag and LastModified are not set here, because CopyObjectOutput::decodeXml reads them from the
// body.
void ParseCopyObjectOutput(CopyObjectOutput& out) {
  const HeaderMap& h = out.ResponseHeaders;
  out.VersionId = first(h, "version-id");
  out.SseHeader = parseSseHeader(h);
  out.CopySourceVersionId = first(h, "copy-source-version-id");
}

// An uploaded part takes its ETag from the headers, whereas a copied part takes it from the XML
// body.
void ParseUploadPartOutput(UploadPartOutput& out) {
  out.SseHeader = parseSseHeader(out.ResponseHeaders);
  out.ETag = first(out.ResponseHeaders, "etag");
}

// Adds only what the header supplies; location, bucket, key and ETag are decoded from the
// document.
void ParseCompleteMultipartUploadOutput(CompleteMultipartUploadOutput& out) {
  out.SseHeader = parseSseHeader(out.ResponseHeaders);
  out.VersionId = first(out.ResponseHeaders, "version-id");
}

void ParseInitiateMultipartUploadOutput(InitiateMultipartUploadOutput& out) {
  out.SseHeader = parseSseHeader(out.ResponseHeaders);
}

void ParseCopyPartOutput(CopyPartOutput& out) { out.SseHeader = parseSseHeader(out.ResponseHeaders); }

void ParseDeleteObjectOutput(DeleteObjectOutput& out) {
  out.VersionId = first(out.ResponseHeaders, "version-id");
  out.DeleteMarker = first(out.ResponseHeaders, "delete-marker") == "true";
}

void ParseCreateBucketOutput(CreateBucketOutput& out) {
  out.Location = first(out.ResponseHeaders, "location");
  // A missing or unreadable date gives the default TimePoint and does not fail the reply.
  out.Date = rfc1123(out.ResponseHeaders, "date");
  out.SseHeader = parseSseHeader(out.ResponseHeaders);
}

}  // namespace orvex::vltclient
