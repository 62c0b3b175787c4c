/*
 * Matches the typed service, operation and region against the known lists and rewrites the command
 * to the listed spelling. checkServiceAndOperation runs first; constructCommand builds on the
 * names it settled, picks the region, takes that region's hosts and loads the API details. The
 * lists come through the MatchSources slot. An offline command asks the offline source only, while
 * an online one accepts a hit in a cached list and, after a miss, fetches the remote list,
 * refreshes the cache and matches once more.
 */
#include "cli/service_match.h"

#include "cli/service_help.h"
#include "common/console.h"
#include "common/messages.h"
#include "common/run_mode.h"
#include "common/text.h"
#include "common/typed_names.h"
#include "config/param_tables.h"
#include "model/after_request.h"
#include "model/param_position.h"
#include "model/profile_choice.h"
#include "resource/api_details.h"
#include "resource/endpoint_list.h"
#include "resource/file_cache.h"
#include "resource/operation_list.h"
#include "resource/service_list.h"
#include "util/log.h"
#include "util/paths.h"

namespace orvex::cli {
namespace {

// Each source is a separate function, so a test can replace one of them and leave the rest as they
// are.
MatchSources DefaultSources() {
  MatchSources s;
  s.offlineServices = [] { return resource::GetOfflineServices(); };
  s.onlineServices = [] { return resource::GetOnlineServices(); };
  s.remoteServices = [] { return resource::GetServicesFromRemote(); };
  s.refreshServices = [](const std::vector<resource::ServiceDefinition>& list) {
    resource::RefreshServiceLocalCache(util::GetServicesMetaPath(false), list);
  };
  s.offlineOperations = [](model::Command& c) { return resource::GetOfflineOperations(c); };
  s.onlineOperations = [](model::Command& c) { return resource::GetOnlineOperations(c); };
  s.remoteOperations = [](model::Command& c) { return resource::GetVersionsAndOperationsFromRemote(c); };
  s.offlineEndpoints = [](model::Command& c) { return resource::GetOfflineEndpoints(c); };
  s.onlineEndpoints = [](model::Command& c) { return resource::GetOnlineEndpoints(c); };
  s.remoteEndpoints = [](model::Command& c) { return resource::GetEndpointsFromRemote(c); };
  s.refreshList = [](std::string_view service, std::string_view kind, resource::CliData& data) {
    resource::RefreshLocalCache(service, kind, data);
  };
  s.apiDetails = [](model::Command& c) { return resource::GetApiDetails(c); };
  return s;
}

// Does nothing as long as there is no logger.
void SetLogNames(std::string_view service, std::string_view api) {
  if (util::HasCliLogger()) util::SetCliLoggerFormat(service, api);
}

// `used` receives the list searched last, also when the match fails, so that the caller can
// suggest similar names from it. It stays empty if the first lookup fails; if only the remote one
// fails, it still holds the cached list.
common::Result<void> isOperationValidForOnline(model::Command& cmd, std::optional<resource::OperationList>& used) {
  MatchSources& src = MatchSourcesSlot();
  auto online = src.onlineOperations(cmd);
  if (!online) return common::Fail(online.error());
  used = std::move(online->list);
  auto matched = matchOperation(cmd, &*used);
  if (matched || !online->fromCache) return matched;
  // A cached list that lacks the operation is not trusted alone.
  auto remote = src.remoteOperations(cmd);
  if (!remote) return common::Fail(remote.error());
  // The cache has to be written before the next line moves the list out of `remote`.
  src.refreshList(cmd.Service, resource::FC_OPERATION, *remote);
  used = std::move(*remote);
  return matchOperation(cmd, &*used);
}

common::Result<void> isRegionValidForOnline(model::Command& cmd, std::string_view region,
                                            std::string_view typedName) {
  MatchSources& src = MatchSourcesSlot();
  auto online = src.onlineEndpoints(cmd);
  if (!online) return common::Fail(online.error());
  auto assigned = checkRegionAndAssignHost(cmd, &online->list, region, typedName);
  // Any failure against a cached list leads to the remote one: an unknown region as well as a list
  // without groups.
  if (assigned || !online->fromCache) return assigned;
  auto remote = src.remoteEndpoints(cmd);
  if (!remote) return common::Fail(remote.error());
  src.refreshList(cmd.Service, resource::FC_ENDPOINT, *remote);
  return checkRegionAndAssignHost(cmd, &*remote, region, typedName);
}

}  // namespace

// Returned by reference: assigning to a member replaces that source for the whole process until
// ResetMatchSources() runs.
MatchSources& MatchSourcesSlot() {
  static MatchSources sources = DefaultSources();
  return sources;
}

void ResetMatchSources() { MatchSourcesSlot() = DefaultSources(); }

// True only when both service and operation were matched and the call can go on. False does not
// always mean an error: a service without an operation ends here too, after its help was printed.
bool checkServiceAndOperation(model::Context& ctx) {
  if (!ctx.Command) return false;
  model::Command& cmd = *ctx.Command;
  if (auto r = isServiceValid(cmd); !r) {
    common::Errorln(r.error());
    common::WriteText(nullptr, "\n");
    common::Infoln(common::GetMessageWithThreeParam("CLI_HELP_TIPS", util::CliName, util::ProductName, util::CliName));
    return false;
  }
  // Set after the match, so the log carries the listed spelling; the operation is added once it
  // has been matched as well.
  SetLogNames(cmd.Service, "");
  if (!cmd.Operation.empty()) {
    std::optional<resource::OperationList> used;
    if (auto r = isOperationValid(cmd, used); !r) {
      common::Errorln(r.error());
      common::WriteText(nullptr, "\n");
      // `used` is empty when no list could be loaded, and AssociationService prints nothing for a
      // null list.
      AssociationService(*ctx.Write, cmd, used ? &*used : nullptr);
      return false;
    }
    SetLogNames(cmd.Service, cmd.Operation);
    return true;
  }
  // A service name alone counts as a request for its help. With parameters but no operation it is
  // an error, unless help was asked for.
  if (ctx.InputParams.empty() || cmd.GetHelp()) {
    printHelpInfo(cmd, *ctx.Write);
  } else {
    common::Errorln(common::UseTagError(common::GetMessage("OPERATION_NOT_INPUT_ERROR")));
    common::WriteText(nullptr, "\n");
    common::Infoln(common::GetMessageWithTwoParam("SERVICE_HELP_TIPS", util::CliName, cmd.Service));
  }
  return false;
}

common::Result<void> isServiceValid(model::Command& cmd) {
  MatchSources& src = MatchSourcesSlot();
  if (cmd.IsOffline()) {
    auto list = src.offlineServices();
    if (!list) return common::Fail(list.error());
    return matchService(cmd, *list);
  }
  auto online = src.onlineServices();
  if (!online) return common::Fail(online.error());
  auto matched = matchService(cmd, online->list);
  // A cached list may be older than the service typed, so a miss there is not final; a miss in a
  // list just fetched is.
  if (matched || !online->fromCache) return matched;
  auto remote = src.remoteServices();
  if (!remote) return common::Fail(remote.error());
  src.refreshServices(*remote);
  return matchService(cmd, *remote);
}

common::Result<void> matchService(model::Command& cmd, const std::vector<resource::ServiceDefinition>& services) {
  for (const resource::ServiceDefinition& s : services) {
    // Case is ignored here, and the listed spelling replaces the typed one, so later lookups by
    // cmd.Service use the listed name.
    if (!common::EqualFold(s.Service.Text, cmd.Service)) continue;
    // Set only on a match; after a failed one the flag keeps its earlier value.
    MatchedServiceIsGlobal = s.IsGlobal;
    cmd.Service = s.Service.Text;
    cmd.ServiceCategory = s.Category;
    return {};
  }
  return common::Fail(common::UseTagError(common::GetMessageWithOneParam("SERVICE_INVALID_ERROR", cmd.Service)));
}

common::Result<void> isOperationValid(model::Command& cmd, std::optional<resource::OperationList>& used) {
  // Cleared first, so that a failed lookup cannot leave a list from an earlier call behind.
  used.reset();
  if (!cmd.IsOffline()) return isOperationValidForOnline(cmd, used);
  auto list = MatchSourcesSlot().offlineOperations(cmd);
  if (!list) return common::Fail(list.error());
  used = std::move(*list);
  return matchOperation(cmd, &*used);
}

common::Result<void> matchOperation(model::Command& cmd, const resource::OperationList* list) {
  if (!list || list->ApiList.empty()) {
    return common::Fail(common::OpenApiTagError(common::GetMessage("SERVICE_HAS_NO_API_ERROR")));
  }
  const auto invalid = [&] {
    return common::Fail(
        common::UseTagError(common::GetMessageWithOneParam("OPERATION_INVALID_NOTIP_ERROR", cmd.Operation)));
  };
  const std::vector<std::string_view> parts = common::Split(cmd.Operation, '/');
  // One slash at most: "ListServers/v1/x" has three parts and is refused.
  if (parts.size() > 2) return invalid();
  // The list is keyed by lower-case names; the spelling to show comes from the definition found.
  auto it = list->ApiList.find(common::ToLower(parts[0]));
  if (it == list->ApiList.end()) return invalid();
  const resource::OperationDefinition& op = it->second;
  if (parts.size() == 1) {
    // Without a typed version the first listed one is taken, with a warning if there are others.
    // With the versions v2, v1, "listservers" becomes "ListServers/v2".
    if (cmd.IsMultipleVersion && !op.Versions.empty()) {
      if (op.Versions.size() > 1) {
        // Has to come before cmd.Operation is overwritten, because the message shows the name as
        // it was typed.
        common::Warnln(common::GetMessageWithThreeParam("MULTIPLE_VERSION_OPERATION_TIPS", cmd.Operation,
                                                        op.Versions.front(), op.Name));
      }
      cmd.Operation = op.Name + "/" + op.Versions.front();
    } else {
      cmd.Operation = op.Name;
    }
    return {};
  }
  // A typed version must be a listed one and takes its spelling: "listservers/V1" becomes
  // "ListServers/v1". This holds even if IsMultipleVersion is not set.
  for (const std::string& version : op.Versions) {
    if (common::EqualFold(version, parts[1])) {
      cmd.Operation = op.Name + "/" + version;
      return {};
    }
  }
  return invalid();
}

// `typedName` is the name of the parameter that gave the region, and is empty when the region came
// from the profile. It only selects the error message, so that the user learns which of the two to
// correct.
common::Result<void> isRegionValid(model::Command& cmd, std::string_view region, std::string_view typedName) {
  if (region.empty()) {
    // Help and skeleton can do without a region; cmd.HostList is then left as it was.
    if (cmd.GetHelp() || cmd.GetSkeleton()) return {};
    if (!typedName.empty()) {
      return common::Fail(
          common::UseTagError(common::GetMessageWithOneParam("PARAM_VALUE_IS_EMPTY_ERROR", typedName)));
    }
    return common::Fail(common::UseTagError(common::GetMessage("INPUT_VALID_REGION_TIPS")));
  }
  if (!cmd.IsOffline()) return isRegionValidForOnline(cmd, region, typedName);
  auto list = MatchSourcesSlot().offlineEndpoints(cmd);
  if (!list) return common::Fail(list.error());
  return checkRegionAndAssignHost(cmd, &*list, region, typedName);
}

common::Result<void> checkRegionAndAssignHost(model::Command& cmd, const resource::EndpointList* list,
                                              std::string_view region, std::string_view typedName) {
  if (!list || list->GroupList.empty()) {
    return common::Fail(common::OpenApiTagError(common::GetMessage("SERVICE_HAS_NO_ENDPOINT_ERROR")));
  }
  for (const resource::EndpointDefinition& group : list->GroupList) {
    // Compared exactly, so case matters here, unlike for services and operations. The first group
    // of the region supplies the hosts, and later groups of the same region are not looked at.
    if (group.Region == region) {
      cmd.HostList = group.Endpoints;
      return {};
    }
  }
  return common::Fail(regionErrorMessage(*list, typedName));
}

common::CliErrorType regionErrorMessage(const resource::EndpointList& list, std::string_view typedName) {
  std::vector<std::string_view> seen;
  std::string regions;
  for (const resource::EndpointDefinition& group : list.GroupList) {
    // Several groups may share a region; it is listed once, at the place where it first occurs.
    // `seen` holds views into `list`, so no names are copied for the check.
    if (std::find(seen.begin(), seen.end(), group.Region) != seen.end()) continue;
    seen.push_back(group.Region);
    regions += "\n" + group.Region;
  }
  if (!typedName.empty()) {
    return common::UseTagError(common::GetMessageWithTwoParam("INPUT_VALID_REGION_FAILED", typedName, regions));
  }
  return common::UseTagError(common::GetMessageWithOneParam("CURRENT_PROFILE_VALID_REGION_FAILED", regions));
}

// Takes the region from a typed parameter or else from the profile. `typed` is the name the
// parameter was found under; the choice returns it with the value, or an empty name for a profile
// region, which is what isRegionValid goes by.
common::Result<RegionChoice> getRegionForYaml(model::Context& ctx) {
  model::Command& cmd = *ctx.Command;
  auto [typed, param] = config::GetReservedParamValueAndWarning(ctx.InputParams, "region");
  bool fromProfile = typed.empty() || !param;
  if (!fromProfile && typed == "cli-region") {
    // During completion a --cli-region still without a value falls back to the profile. Otherwise
    // the typed parameter is used even when it is empty.
    fromProfile = cmd.GetAutoComplete() && param->Value.empty();
  } else if (!fromProfile && typed == "region") {
    const bool asked = cmd.GetAutoComplete() || cmd.GetHelp() || cmd.GetSkeleton();
    if (!asked) {
      // A plain "region" can also be a parameter of the API itself. For the special operations
      // IsInCustomizeBody checks it, and if its position is then "api", the value is not used here
      // and the profile supplies the region. For other operations it is marked "both" and also
      // serves as the region of the call.
      auto [special, freeBody] = model::IsSpecialServiceApi(cmd.Service, cmd.Operation);
      if (special) {
        if (auto r = model::IsInCustomizeBody(*param, typed, freeBody); !r) return common::Fail(r.error());
        fromProfile = param->ParamPosition == "api";
      } else {
        param->ParamPosition = "both";
      }
    }
  }
  if (!fromProfile) {
    auto parsed = model::ParseCustomParamValue(ctx, *param, typed);
    if (!parsed) return common::Fail(parsed.error());
    return RegionChoice{param, typed};
  }
  auto chosen = model::SetApiCustomProfile(cmd, ctx.InputParams, "region");
  if (!chosen || !cmd.Conf || !cmd.Conf->CustomProfile) {
    // The empty region returned here passes isRegionValid for help and skeleton; a real call
    // cannot go on without one.
    if (cmd.GetHelp() || cmd.GetSkeleton()) return RegionChoice{common::MakeInputParam(), ""};
    return common::Fail(common::UseTagError(common::GetMessage("INPUT_VALID_REGION_TIPS")));
  }
  auto region = common::MakeInputParam(cmd.Conf->CustomProfile->Region);
  // Marks the value as finished, since a region from the profile does not pass through
  // ParseCustomParamValue as a typed one does.
  region->HasParsed = true;
  return RegionChoice{region, ""};
}

// Expects the service and operation names already matched. The region comes first because checking
// it fills cmd.HostList; the caller gets back the region parameter that was chosen.
common::Result<common::InputParamPtr> constructCommand(model::Context& ctx) {
  auto choice = getRegionForYaml(ctx);
  if (!choice) return common::Fail(choice.error());
  model::Command& cmd = *ctx.Command;
  if (auto r = isRegionValid(cmd, choice->param->Value, choice->typedName); !r) return common::Fail(r.error());
  if (auto r = MatchSourcesSlot().apiDetails(cmd); !r) return common::Fail(r.error());
  // Copied after the API details are loaded, so the hosts in the request are those of
  // cmd.HostList, whatever the details put there.
  cmd.Request.HostList = cmd.HostList;
  model::SetServiceCustomOperation(cmd);
  return choice->param;
}

}  // namespace orvex::cli
