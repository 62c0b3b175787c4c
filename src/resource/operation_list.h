// The operation list of one service: its operations with their versions and
// one-line summaries, single- or multi-version.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/errors.h"
#include "model/command.h"
#include "resource/metadata_lookup.h"
#include "resource/metadata_records.h"

namespace orvex::resource {

// Offline when the command's configuration says "offline" is "true", else
// online (without the from-cache mark).
common::Result<OperationList> GetServiceOperations(model::Command& cmd);
common::Result<OperationList> GetOfflineOperations(model::Command& cmd);
// A cached list also sets the command's IsMultipleVersion from "isMultiple".
common::Result<LookupResult<OperationList>> GetOnlineOperations(model::Command& cmd);
// Versions, then operations (per version for a multi-version service), from
// the metadata service, then (cn, intl) the origin repository. Writes nothing
// to the cache.
common::Result<OperationList> GetVersionsAndOperationsFromRemote(model::Command& cmd);

// Merges the items of an answer into `list`: key the name in lower case,
// summary "summary" (else the name), version "info_version" (else "").
void parseOperations(const nlohmann::ordered_json& items, OperationList& list);
// One metadata-service page; gives its 16-bit count (0 ends a version).
common::Result<std::uint16_t> parseAPIEOperations(std::string_view body, OperationList& list);
common::Result<void> parseOriginOperations(std::string_view bytes, OperationList& list);
// Adds a version once, keeping the list in descending text order.
void addApiVersion(std::vector<std::string>& versions, const std::string& version);

}  // namespace orvex::resource
