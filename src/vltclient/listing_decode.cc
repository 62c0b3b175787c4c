/*
 * Replaces the URL-encoded names in listing and delete replies with their decoded form, in place.
 * The public decoders pass single fields to decodeAll and lists to decodeEach, and both go through
 * decodeInPlace. A failure leaves the texts before it decoded and the rest encoded, so a failed
 * output is a mix. Decode a reply only once: "%2541" gives "%41", and a second pass would make
 * that "A".
 */
#include "vltclient/listing_decode.h"

#include "vltclient/encoding.h"

namespace orvex::vltclient {

namespace {

Result<void> decodeInPlace(std::string& text) {
  auto decoded = UrlDecode(text);
  if (!decoded) return Fail(decoded.error());
  text = std::move(*decoded);
  return {};
}

// Decodes every text in turn, stopping at the first failure.
template <class... S>
Result<void> decodeAll(S&... texts) {
  // Starts as success; the fold runs left to right, and after a failure each further step just
  // passes the error along.
  Result<void> result;
  ((result = result ? decodeInPlace(texts) : result), ...);
  return result;
}

// pick must return a reference into the entry, because the decoded text is written through it.
template <class List, class Pick>
Result<void> decodeEach(List& list, Pick pick) {
  for (auto& entry : list) {
    if (auto ok = decodeInPlace(pick(entry)); !ok) return ok;
  }
  return {};
}

std::string& self(std::string& s) { return s; }

}  // namespace

Result<void> decodeListObjectsOutput(ListObjectsOutput& out) {
  if (auto ok = decodeAll(out.Delimiter, out.Marker, out.NextMarker, out.Prefix); !ok) return ok;
  if (auto ok = decodeEach(out.CommonPrefixes, self); !ok) return ok;
  return decodeEach(out.Contents, [](Content& c) -> std::string& { return c.Key; });
}

Result<void> decodeListVersionsOutput(ListVersionsOutput& out) {
  if (auto ok = decodeAll(out.Delimiter, out.KeyMarker, out.NextKeyMarker, out.Prefix); !ok) return ok;
  if (auto ok = decodeEach(out.Versions, [](Version& v) -> std::string& { return v.Key; }); !ok) return ok;
  if (auto ok = decodeEach(out.DeleteMarkers, [](DeleteMarker& d) -> std::string& { return d.Key; }); !ok) return ok;
  return decodeEach(out.CommonPrefixes, self);
}

Result<void> decodeDeleteObjectsOutput(DeleteObjectsOutput& out) {
  if (auto ok = decodeEach(out.Deleteds, [](Deleted& d) -> std::string& { return d.Key; }); !ok) return ok;
  return decodeEach(out.Errors, [](DeleteObjectError& e) -> std::string& { return e.Key; });
}

Result<void> decodeListMultipartUploadsOutput(ListMultipartUploadsOutput& out) {
  if (auto ok = decodeAll(out.Delimiter, out.Prefix, out.KeyMarker, out.NextKeyMarker); !ok) return ok;
  if (auto ok = decodeEach(out.CommonPrefixes, self); !ok) return ok;
  return decodeEach(out.Uploads, [](Upload& u) -> std::string& { return u.Key; });
}

}  // namespace orvex::vltclient
