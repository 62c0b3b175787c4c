// The API definition of a matched operation: from its cache file, else the
// metadata service (then, on cn and intl, the origin repository), or in
// offline mode the offline package; parsed and cached for good.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "model/command.h"
#include "resource/file_cache.h"
#include "resource/metadata_records.h"

namespace orvex::resource {

// Fills the command's Description, Params and Request (which replaces the
// whole template) for its Service and Operation ("name" or "name/version").
// On error the command is unchanged. Errors: NO_API_VERSION_ERROR [USE_ERROR]
// for a multi-version operation without version; API_DETAILS_GET_FAILED_ERROR
// with the cause ([APIE_ERROR] unless the cause had a tag); the parser's errors.
common::Result<void> GetApiDetails(model::Command& cmd);

common::Result<ApiDefinition> getOnlineApiDetails(model::Command& cmd);
common::Result<ApiDefinition> getOfflineApiDetails(model::Command& cmd);

// The cache file ("%s_%s.yaml", or "%s_%s_%s.yaml" with the version word of
// a multi-version operation) or, with `origin`, the API document's file
// ("%s_origin_%s.yaml", "%s_%s_origin_%s.yaml").
common::Result<std::string> getYamlName(const std::vector<std::string>& parts, bool multiVersion, bool origin);

// Neither expired nor written by a client of 4.3.12 or earlier.
bool apiDefinitionValid(const FileCache& loaded, const ApiDefinition& def);

}  // namespace orvex::resource
