// Undoing the URL encoding of names in replies asked for with the encoding
// type "url". Each decoder replaces its texts in order and stops at the first
// text with a "%" not followed by two hex digits, returning that error.
#pragma once

#include "vltclient/client_error.h"
#include "vltclient/model_object.h"

namespace orvex::vltclient {

// Delimiter, Marker, NextMarker, Prefix, CommonPrefixes, every Contents key.
Result<void> decodeListObjectsOutput(ListObjectsOutput& out);
// Delimiter, KeyMarker, NextKeyMarker, Prefix, Version and DeleteMarker keys, CommonPrefixes.
Result<void> decodeListVersionsOutput(ListVersionsOutput& out);
// The keys of Deleted and Error entries.
Result<void> decodeDeleteObjectsOutput(DeleteObjectsOutput& out);
// Delimiter, Prefix, KeyMarker, NextKeyMarker, CommonPrefixes, every upload's key.
Result<void> decodeListMultipartUploadsOutput(ListMultipartUploadsOutput& out);

}  // namespace orvex::vltclient
