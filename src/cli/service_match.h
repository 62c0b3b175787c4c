// Matching the typed service, operation and region of a service call against
// the API metadata: canonical spellings into the command, the region chosen
// (typed or from the profile) and that region's endpoints as the host list.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "common/param_model.h"
#include "model/command.h"
#include "model/context.h"
#include "resource/metadata_lookup.h"
#include "resource/metadata_records.h"

namespace orvex::cli {

// True while the service matched last is a global one (a domain id stands
// where other services take a project id). Overwritten by every match.
inline bool MatchedServiceIsGlobal = false;

// Where matching reads its metadata. Defaults to the metadata readers; tests
// replace single entries.
struct MatchSources {
  std::function<common::Result<std::vector<resource::ServiceDefinition>>()> offlineServices;
  std::function<common::Result<resource::LookupResult<std::vector<resource::ServiceDefinition>>>()> onlineServices;
  std::function<common::Result<std::vector<resource::ServiceDefinition>>()> remoteServices;
  std::function<void(const std::vector<resource::ServiceDefinition>&)> refreshServices;

  std::function<common::Result<resource::OperationList>(model::Command&)> offlineOperations;
  std::function<common::Result<resource::LookupResult<resource::OperationList>>(model::Command&)> onlineOperations;
  std::function<common::Result<resource::OperationList>(model::Command&)> remoteOperations;

  std::function<common::Result<resource::EndpointList>(model::Command&)> offlineEndpoints;
  std::function<common::Result<resource::LookupResult<resource::EndpointList>>(model::Command&)> onlineEndpoints;
  std::function<common::Result<resource::EndpointList>(model::Command&)> remoteEndpoints;

  // Writes a refetched operation or endpoint list to the cache.
  std::function<void(std::string_view service, std::string_view kind, resource::CliData&)> refreshList;

  // Fills Description, Params and Request of the matched operation.
  std::function<common::Result<void>(model::Command&)> apiDetails;
};
MatchSources& MatchSourcesSlot();
// Puts every entry back to the metadata readers.
void ResetMatchSources();

// True when service and operation are valid and normalised. Otherwise the
// reason (and help, or similar operations) is printed and false returned.
bool checkServiceAndOperation(model::Context& ctx);

// Service word against the offline or online service list; a miss on a
// cached list is decided by one remote fetch (which rewrites the cache).
common::Result<void> isServiceValid(model::Command& cmd);
// First entry equal to cmd.Service ignoring case: canonical name, category
// and the global flag. Else SERVICE_INVALID_ERROR [USE_ERROR].
common::Result<void> matchService(model::Command& cmd, const std::vector<resource::ServiceDefinition>& services);

// The operation word against the service's operation list. `used` receives
// the list matched against (none when no list could be read).
common::Result<void> isOperationValid(model::Command& cmd, std::optional<resource::OperationList>& used);
// Normalises cmd.Operation to "Name" or "Name/version". Errors:
// SERVICE_HAS_NO_API_ERROR [OPENAPI_ERROR] (no list or no APIs),
// OPERATION_INVALID_NOTIP_ERROR [USE_ERROR].
common::Result<void> matchOperation(model::Command& cmd, const resource::OperationList* list);

// An empty region passes only for help and skeleton; otherwise the region is
// looked up in the offline or online endpoint list.
common::Result<void> isRegionValid(model::Command& cmd, std::string_view region, std::string_view typedName);
// The first group whose Region equals `region` exactly gives cmd.HostList.
// Errors: SERVICE_HAS_NO_ENDPOINT_ERROR [OPENAPI_ERROR]; regionErrorMessage.
common::Result<void> checkRegionAndAssignHost(model::Command& cmd, const resource::EndpointList* list,
                                              std::string_view region, std::string_view typedName);
// INPUT_VALID_REGION_FAILED (typed name) or CURRENT_PROFILE_VALID_REGION_FAILED
// (region from the profile), listing each region once, [USE_ERROR].
common::CliErrorType regionErrorMessage(const resource::EndpointList& list, std::string_view typedName);

// The region record of a call and the name it was typed under ("cli-region",
// "region", or "" when it comes from the profile).
struct RegionChoice {
  common::InputParamPtr param;
  std::string typedName;
};
common::Result<RegionChoice> getRegionForYaml(model::Context& ctx);

// Region, host list and API definition of the matched operation; gives the
// region record handed on to the credential set-up.
common::Result<common::InputParamPtr> constructCommand(model::Context& ctx);

}  // namespace orvex::cli
