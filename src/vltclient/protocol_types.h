// The request and reply shapes every part of the storage library shares.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orvex::vltclient {

// Header name to its values; names are kept as the writer spelled them.
// Looked up by any text (std::less<>), so that a look-up by a literal makes
// no string: a reply's head is read by some thirty of them.
using HeaderMap = std::map<std::string, std::vector<std::string>, std::less<>>;
// Query parameter name to value; an empty value is a bare sub-resource ("acl").
using QueryParams = std::map<std::string, std::string>;

// The signature scheme of a client: "v2", "v4" or "VLT" (the native scheme).
using SignatureType = std::string;
inline constexpr const char* kSignatureV2 = "v2";
inline constexpr const char* kSignatureV4 = "v4";
inline constexpr const char* kSignatureNative = "VLT";

inline constexpr const char* kHeaderPrefix = "x-amz-";
inline constexpr const char* kHeaderPrefixNative = "x-vlt-";
inline constexpr const char* kMetaPrefix = "x-amz-meta-";
inline constexpr const char* kMetaPrefixNative = "x-vlt-meta-";

inline const char* HeaderPrefix(bool native) { return native ? kHeaderPrefixNative : kHeaderPrefix; }
inline const char* MetaPrefix(bool native) { return native ? kMetaPrefixNative : kMetaPrefix; }

inline constexpr const char* kSdkVersion = "3.24.12";
inline constexpr const char* kDefaultUserAgent = "vltkit/3.24.12";

}  // namespace orvex::vltclient
