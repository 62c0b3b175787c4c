// Addresses of the metadata service, the static origin repository and the
// package depository, derived once at start-up from the build's two base
// addresses and only read afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/errors.h"

namespace orvex::resource {

// Set by SetDependencyRequestUrl; empty before it ran.
inline std::string ServiceListUrl;        // ApiExplorerDomain + "/v4/products?online_cli=true"
inline std::string VersionListUrl;        // + "/v2/versions"
inline std::string ApiListUrl;            // + "/v3/apis"
inline std::string EndpointListUrl;       // + "/v2/groups" (cn, intl) or "/v1/groups"
inline std::string ApiDetailUrl;          // + "/v4/apis/detail"
inline std::string ErrorCenterUrl;        // + "/v2/errors"
inline std::string PackageDepositoryUrl;  // DepositoryUrl + "/cli/"
inline std::string OriginRepoUrl;         // DepositoryUrl + "/openapi-metadata/"

// The build facts the addresses depend on; Current() gives this build's.
struct UrlSettings {
  std::string_view station;
  std::string_view environment;
  std::string_view apiExplorerDomain;
  std::string_view depositoryUrl;

  static UrlSettings Current();
};

// On the editions "cn" and "intl" an address must begin with "https" and end
// in one of the cloud's domain suffixes (plain text comparison); every other
// edition allows any address.
bool isAllowReqUrl(std::string_view station, std::string_view address);

// Called once by start-up before any metadata is needed. A refused
// metadata-service address sets nothing; a refused depository address
// (checked unless the environment is "beta") leaves the two depository
// addresses unset. Errors: INVALID_REQUEST_HOST_ERROR naming the address,
// tagged [CLI_ERROR].
common::Result<void> SetDependencyRequestUrl();
common::Result<void> SetDependencyRequestUrl(const UrlSettings& settings);

// True on the editions whose metadata falls back to the origin repository
// ("cn" and "intl").
bool StationUsesOriginRepo(std::string_view station);

// The edition the addresses were derived for (the build's until
// SetDependencyRequestUrl ran); the list readers follow it.
std::string_view MetadataStation();

// Paging of the metadata lists: 100 items a page, offset and count as
// unsigned 16-bit numbers.
inline constexpr int kPageLimit = 100;
// The 16-bit count of an answer's "count" number (truncated toward zero).
std::uint16_t PageCount(double count);
// The next offset; false when paging must stop because the offset would
// wrap around below the count.
bool NextPageOffset(std::uint16_t& offset, std::uint16_t count);

}  // namespace orvex::resource
