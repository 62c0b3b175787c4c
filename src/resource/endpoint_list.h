// The endpoint list of one service: per region, the host names that serve its
// APIs.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "common/errors.h"
#include "model/command.h"
#include "resource/metadata_lookup.h"
#include "resource/metadata_records.h"

namespace orvex::resource {

// Offline when the command's configuration says "offline" is "true", else
// online (without the from-cache mark).
common::Result<EndpointList> GetServiceEndpoints(model::Command& cmd);
common::Result<EndpointList> GetOfflineEndpoints(model::Command& cmd);
common::Result<LookupResult<EndpointList>> GetOnlineEndpoints(model::Command& cmd);
// The paged metadata service, then (every edition) the origin repository.
// Writes nothing to the cache.
common::Result<EndpointList> GetEndpointsFromRemote(model::Command& cmd);

// Appends the groups that carry a text "region_id" and a host source.
void parseEndpoints(const nlohmann::ordered_json& groups, EndpointList& list);
// One metadata-service page; gives its 16-bit count. A missing or zero
// "count" is SERVICE_HAS_NO_ENDPOINT_ERROR.
common::Result<std::uint16_t> parseAPIEEndpoints(std::string_view body, EndpointList& list);
common::Result<void> parseOriginEndpoints(std::string_view bytes, EndpointList& list);

}  // namespace orvex::resource
