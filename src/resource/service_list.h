// The service list (which services exist, their canonical short names,
// display names, categories and global flags) and, for one service, its
// version list, from the cache, the metadata service, the origin repository
// or the offline package.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "model/command.h"
#include "resource/metadata_lookup.h"
#include "resource/metadata_records.h"

namespace orvex::resource {

using ServiceDefinitions = std::vector<ServiceDefinition>;

// "true" reads offline, anything else online (without the from-cache mark).
common::Result<ServiceDefinitions> GetAllServices(std::string_view offline);
common::Result<ServiceDefinitions> GetOfflineServices();
common::Result<LookupResult<ServiceDefinitions>> GetOnlineServices();
// The metadata service, then (editions cn, intl) the origin repository;
// writes nothing to the cache. When both fail, the metadata service's error.
common::Result<ServiceDefinitions> GetServicesFromRemote();

// The services of a service-list answer or origin file, in answer order.
// Errors: SERVICE_GET_FAILED_ERROR (not JSON), HAS_NO_SERVICE_ERROR (no
// "groups"), both [APIE_ERROR].
common::Result<ServiceDefinitions> parseServicesDate(std::string_view bytes);

// The versions of the command's service, newest first; sets the command's
// IsMultipleVersion. Paged metadata service, then (cn, intl) the origin file.
common::Result<std::vector<std::string>> getVersionsFromRemote(model::Command& cmd);
// The same from the offline package's versions file.
common::Result<std::vector<std::string>> loadVersionsFromOriginOffline(model::Command& cmd);

// One page of the metadata service's version answer.
struct VersionPaging {
  std::uint16_t count = 0;  // 0 until a page gave one
  bool multiple = false;
  std::vector<nlohmann::ordered_json> items;
};
common::Result<std::uint16_t> parseAPIEVersions(std::string_view body, VersionPaging& state);
common::Result<std::vector<std::string>> parseOriginVersions(model::Command& cmd, std::string_view bytes);
// The "name" texts of the items, sorted in descending text order.
std::vector<std::string> parseVersions(const std::vector<nlohmann::ordered_json>& items);

}  // namespace orvex::resource
