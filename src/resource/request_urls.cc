/*
 * Derives the service addresses from two base addresses, restricts those bases on some editions,
 * and does the 16-bit arithmetic for paging through lists. SetDependencyRequestUrl writes the
 * shared address strings and the recorded station without a lock, so it has to finish before
 * anything reads them.
 */
#include "resource/request_urls.h"

#include <array>

#include "common/build_settings.h"
#include "common/messages.h"

namespace orvex::resource {

namespace {

// The cloud's own domains; only addresses inside them are trusted on the
// editions that check.
constexpr std::array<std::string_view, 2> kCloudDomainSuffixes = {".ostrelsky.example",
                                                                  ".ostrelskycloud.example"};

common::CliErrorType invalidHost(std::string_view address) {
  return common::CliErrorType{common::GetMessageWithOneParam("INVALID_REQUEST_HOST_ERROR", address),
                              common::ErrTag::Cli};
}

std::string station;  // empty: the build's

}  // namespace

// The view points into the stored string once that is set, so it must not be kept across another
// SetDependencyRequestUrl call.
std::string_view MetadataStation() { return station.empty() ? build::Station : std::string_view(station); }

std::uint16_t PageCount(double count) {
  // Written as a negation because NaN fails both comparisons and so lands here. The bounds also
  // keep the cast below defined, as converting a double outside the 64-bit range is not.
  if (!(count > -9.2e18 && count < 9.2e18)) return 0;  // NaN or out of range
  // Truncates first, then keeps the low 16 bits: 70000.9 becomes 70000, then 4464.
  return static_cast<std::uint16_t>(static_cast<std::int64_t>(count));
}

// With a count of 250, offset 0 moves to 100 and 200 (true), then to 300 (false, though 300 is
// stored). From 65500 the sum wraps to 64, so the offset is left unchanged and paging ends.
bool NextPageOffset(std::uint16_t& offset, std::uint16_t count) {
  std::uint16_t next = static_cast<std::uint16_t>(offset + kPageLimit);
  if (next < offset) return false;  // a count above 65,500 would page for ever
  offset = next;
  return offset < count;
}

UrlSettings UrlSettings::Current() {
  return UrlSettings{build::Station, build::Environment, build::ApiExplorerDomain,
                     build::DepositoryUrl};
}

bool StationUsesOriginRepo(std::string_view station) { return station == "cn" || station == "intl"; }

// The suffixes begin with a dot, so the bare domain is refused and a subdomain is needed. An
// address with a port, path or trailing slash fails too, because the suffix must be its very end.
bool isAllowReqUrl(std::string_view station, std::string_view address) {
  if (!StationUsesOriginRepo(station)) return true;
  if (!address.starts_with("https")) return false;
  for (std::string_view suffix : kCloudDomainSuffixes) {
    if (address.ends_with(suffix)) return true;
  }
  return false;
}

common::Result<void> SetDependencyRequestUrl() { return SetDependencyRequestUrl(UrlSettings::Current()); }

common::Result<void> SetDependencyRequestUrl(const UrlSettings& s) {
  // Checked before the first assignment, so a refusal leaves the station and all addresses as they
  // were.
  if (!isAllowReqUrl(s.station, s.apiExplorerDomain)) return common::Fail(invalidHost(s.apiExplorerDomain));
  // Copied because the settings hold only views.
  station = std::string(s.station);
  std::string base(s.apiExplorerDomain);
  ServiceListUrl = base + "/v4/products?online_cli=true";
  VersionListUrl = base + "/v2/versions";
  ApiListUrl = base + "/v3/apis";
  EndpointListUrl = base + (StationUsesOriginRepo(s.station) ? "/v2/groups" : "/v1/groups");
  ApiDetailUrl = base + "/v4/apis/detail";
  ErrorCenterUrl = base + "/v2/errors";
  // Comes after the metadata addresses are assigned, so those stay set even when this check fails.
  if (s.environment != "beta" && !isAllowReqUrl(s.station, s.depositoryUrl)) {
    return common::Fail(invalidHost(s.depositoryUrl));
  }
  std::string depot(s.depositoryUrl);
  PackageDepositoryUrl = depot + "/cli/";
  OriginRepoUrl = depot + "/openapi-metadata/";
  return {};
}

}  // namespace orvex::resource
