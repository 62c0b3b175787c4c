/*
 * Builds the operation list of a service from the cache, offline origin files or remote answers,
 * merging every source into one map keyed by the lower-case name. Offline and online calls both
 * hand a fetch callback to a shared lookup. That callback loads the versions first and reads the
 * command's IsMultipleVersion only afterwards, to choose between one list and one list per
 * version. The flag is copied into each new list, and a list that came from the cache copies it
 * back to the command.
 */
#include "resource/operation_list.h"

#include <algorithm>

#include "common/text.h"
#include "resource/json_read.h"
#include "resource/metadata_package.h"
#include "resource/metadata_request.h"
#include "resource/repo_request.h"
#include "resource/request_urls.h"
#include "resource/service_list.h"
#include "util/json_helpers.h"
#include "util/paths.h"

namespace orvex::resource {

namespace {

using common::CliErrorType;
using common::ErrTag;
using common::Fail;
using OJson = nlohmann::ordered_json;

CliErrorType noApi() { return CliErrorType{common::GetMessage("SERVICE_HAS_NO_API_ERROR"), ErrTag::ApiExplorer}; }
CliErrorType noVersions(ErrTag tag) { return CliErrorType{common::GetMessage("SERVICE_HAS_NO_VERSIONS_ERROR"), tag}; }
CliErrorType apisFailed(const CliErrorType& cause) { return WrapInMessage("APIS_GET_FAILED_ERROR", cause); }

// Every fetched list starts here, so that the flag is stored with the list and can be restored
// when the list is later read from the cache.
OperationList newList(const model::Command& cmd) {
  OperationList list;
  list.IsMultiple = cmd.IsMultipleVersion;
  return list;
}

// In English, version "v2" gives "apis_v2_origin_en.json" and an empty version gives
// "apis_origin_en.json".
std::string originFile(std::string_view version) {
  std::string lang(LanguageWord());
  if (version.empty()) return "apis_origin_" + lang + ".json";
  return "apis_" + std::string(version) + "_origin_" + lang + ".json";
}

common::Result<OperationList> loadNonMultiOperationsFromOriginOffline(model::Command& cmd) {
  auto bytes = GetOriginOfflineFile(util::GetFullFileName(cmd.Service, originFile("")), false);
  if (!bytes) return Fail(apisFailed(bytes.error()));
  OperationList list = newList(cmd);
  if (auto r = parseOriginOperations(*bytes, list); !r) return Fail(r.error());
  // The cache is refreshed only after the file was read and parsed, so a failure leaves it
  // untouched.
  RefreshLocalCache(cmd.Service, FC_OPERATION, list);
  return list;
}

common::Result<OperationList> loadMultiOperationsFromOriginOffline(model::Command& cmd,
                                                                   const std::vector<std::string>& versions) {
  // Without this test the loop would not run, and an empty list would be cached and returned as a
  // success.
  if (versions.empty()) return Fail(noVersions(ErrTag::OpenApi));
  OperationList list = newList(cmd);
  // All versions merge into the same list. A failure in one gives up the whole list, before
  // anything reaches the cache.
  for (const auto& v : versions) {
    auto bytes = GetOriginOfflineFile(util::GetFullFileName(cmd.Service, originFile(v)), false);
    if (!bytes) return Fail(apisFailed(bytes.error()));
    if (auto r = parseOriginOperations(*bytes, list); !r) return Fail(r.error());
  }
  RefreshLocalCache(cmd.Service, FC_OPERATION, list);
  return list;
}

// A null version leaves "info_version" out of the query altogether, which is how a service without
// multiple versions is asked.
common::Result<std::string> apiListPage(const model::Command& cmd, const std::string* version, std::uint16_t offset) {
  std::string url = ApiListUrl + "?product_short=" + util::escape(cmd.Service);
  if (version) url += "&info_version=" + *version;
  url += "&offset=" + std::to_string(offset) + "&limit=" + std::to_string(kPageLimit);
  auto body = sendRequestAndParseForMetaData(url);
  if (!body) return Fail(common::ApiExplorerTagError(apisFailed(body.error())));
  return body;
}

common::Result<OperationList> getNonMultipleOperationsFromAPIERemote(model::Command& cmd) {
  common::CLIDebug("ApiListUrl: " + ApiListUrl);
  OperationList list = newList(cmd);
  std::uint16_t offset = 0;
  std::uint16_t count = 0;
  // At least one page is always requested; after that NextPageOffset decides from the offset and
  // the reported count whether to go on.
  do {
    auto body = apiListPage(cmd, nullptr, offset);
    if (!body) return Fail(body.error());
    auto page = parseAPIEOperations(*body, list);
    if (!page) return Fail(page.error());
    count = *page;
    // A count of 0 on any page fails the whole call here, whereas the multi-version loop only ends
    // the current version.
    if (count == 0) return Fail(noApi());
  } while (NextPageOffset(offset, count));
  return list;
}

common::Result<OperationList> getMultipleOperationsFromAPIERemote(model::Command& cmd,
                                                                  const std::vector<std::string>& versions) {
  // With no versions the loop would send nothing and end in the "no API" error; this test reports
  // the missing versions instead.
  if (versions.empty()) return Fail(noVersions(ErrTag::ApiExplorer));
  common::CLIDebug("ApiListUrl: " + ApiListUrl);
  OperationList list = newList(cmd);
  // Remembers whether some page had a count other than 0. A version without operations is
  // tolerated as long as another has some: counts of 0 and 12 still give a list.
  bool any = false;
  for (const auto& v : versions) {
    std::uint16_t offset = 0;
    std::uint16_t count = 0;
    do {
      auto body = apiListPage(cmd, &v, offset);
      if (!body) return Fail(body.error());
      auto page = parseAPIEOperations(*body, list);
      if (!page) return Fail(page.error());
      count = *page;
      if (count == 0) break;
      any = true;
    } while (NextPageOffset(offset, count));
  }
  if (!any) return Fail(noApi());
  return list;
}

std::string originAddress(const model::Command& cmd, std::string_view version) {
  return OriginRepoUrl + "latest/metaOrigin/" + OriginServiceDir(cmd.Service) + originFile(version);
}

common::Result<OperationList> getNonMultipleOperationsFromOriginRemote(model::Command& cmd) {
  auto body = GetOriginFileAndCheckSha(originAddress(cmd, ""));
  if (!body) return Fail(apisFailed(body.error()));
  OperationList list = newList(cmd);
  if (auto r = parseOriginOperations(*body, list); !r) return Fail(r.error());
  return list;
}

common::Result<OperationList> getMultipleOperationsFromOriginRemote(model::Command& cmd,
                                                                    const std::vector<std::string>& versions) {
  if (versions.empty()) return Fail(noVersions(ErrTag::OpenApi));
  OperationList list = newList(cmd);
  for (const auto& v : versions) {
    auto body = GetOriginFileAndCheckSha(originAddress(cmd, v));
    if (!body) return Fail(apisFailed(body.error()));
    if (auto r = parseOriginOperations(*body, list); !r) return Fail(r.error());
  }
  return list;
}

// The origin repository is tried only after the metadata service failed and only for stations that
// use it. If both fail, the caller gets the metadata service's error, not the origin's.
common::Result<OperationList> getOperationsFromRemote(model::Command& cmd, const std::vector<std::string>& versions) {
  bool multi = cmd.IsMultipleVersion;
  auto first = multi ? getMultipleOperationsFromAPIERemote(cmd, versions) : getNonMultipleOperationsFromAPIERemote(cmd);
  if (first) return first;
  if (StationUsesOriginRepo(MetadataStation())) {
    common::CLIDebug("Try to obtain operation list from origin metadata…");
    auto origin = multi ? getMultipleOperationsFromOriginRemote(cmd, versions)
                        : getNonMultipleOperationsFromOriginRemote(cmd);
    if (origin) return origin;
  }
  return first;
}

// The refresh callback holds its own copy of the service name. The fetch callbacks passed in
// capture the command by reference, so a lookup must not outlive the command. A list without
// operations counts as unusable.
ListLookup<OperationList> operationLookup(model::Command& cmd, std::function<common::Result<OperationList>()> fetch) {
  std::string service = cmd.Service;
  return ListLookup<OperationList>{
      FC_OPERATION,
      util::GetOperationsMetaPath(cmd.Service, false),
      [](const OperationList& l) { return !l.ApiList.empty(); },
      [](const OperationList& l) { return !l.ApiList.empty(); },
      std::move(fetch),
      [service](OperationList& l) { RefreshLocalCache(service, FC_OPERATION, l); },
      "GET_OPERATION_METADATA_FROM_REMOTE_FAILED_TIPS"};
}

}  // namespace

common::Result<OperationList> GetServiceOperations(model::Command& cmd) {
  if (cmd.IsOffline()) return GetOfflineOperations(cmd);
  auto online = GetOnlineOperations(cmd);
  if (!online) return Fail(online.error());
  return std::move(online->list);
}

common::Result<OperationList> GetOfflineOperations(model::Command& cmd) {
  auto found = OfflineLookup(operationLookup(cmd, [&cmd]() -> common::Result<OperationList> {
    auto versions = loadVersionsFromOriginOffline(cmd);
    if (!versions) return Fail(versions.error());
    return cmd.IsMultipleVersion ? loadMultiOperationsFromOriginOffline(cmd, *versions)
                                 : loadNonMultiOperationsFromOriginOffline(cmd);
  }));
  if (!found) return Fail(found.error());
  // A cached list skipped the fetch, so the flag has to come from the stored record; a fetched
  // list was itself built from the command's flag.
  if (found->fromCache) cmd.IsMultipleVersion = found->list.IsMultiple;
  return std::move(found->list);
}

common::Result<LookupResult<OperationList>> GetOnlineOperations(model::Command& cmd) {
  auto found = OnlineLookup(operationLookup(cmd, [&cmd] { return GetVersionsAndOperationsFromRemote(cmd); }));
  if (!found) return Fail(found.error());
  if (found->fromCache) cmd.IsMultipleVersion = found->list.IsMultiple;
  return found;
}

common::Result<OperationList> GetVersionsAndOperationsFromRemote(model::Command& cmd) {
  auto versions = getVersionsFromRemote(cmd);
  if (!versions) return Fail(versions.error());
  return getOperationsFromRemote(cmd, *versions);
}

// The order is that of text, not of numbers: "v10", "v2" and "v3" end up as "v3", "v2", "v10".
void addApiVersion(std::vector<std::string>& versions, const std::string& version) {
  if (std::find(versions.begin(), versions.end(), version) != versions.end()) return;
  versions.push_back(version);
  std::sort(versions.begin(), versions.end(), std::greater<>());
}

// The first spelling of a name is kept. "ListVpcs" with v2 followed by "listvpcs" with v3 gives
// one entry named "ListVpcs" with versions v3, v2. Items that are not objects or have no text name
// are skipped without an error.
void parseOperations(const OJson& items, OperationList& list) {
  for (const auto& item : items) {
    if (!item.is_object()) continue;
    auto name = item.find("name");
    if (name == item.end() || !name->is_string()) continue;
    std::string n = name->get<std::string>();
    auto summary = item.find("summary");
    std::string s = summary != item.end() && summary->is_string() ? summary->get<std::string>() : n;
    auto version = item.find("info_version");
    std::string v = version != item.end() && version->is_string() ? version->get<std::string>() : "";
    const std::string key = common::ToLower(n);
    auto it = list.ApiList.find(key);
    if (it == list.ApiList.end()) {
      list.ApiList[key] = OperationDefinition{n, {v}, {{v, s}}};
      continue;
    }
    addApiVersion(it->second.Versions, v);
    // try_emplace keeps a summary that is already there, so a repeated name and version changes
    // nothing.
    it->second.Suggests.try_emplace(v, s);
  }
}

common::Result<std::uint16_t> parseAPIEOperations(std::string_view body, OperationList& list) {
  auto doc = DecodeJson(body);
  if (!doc) {
    return Fail(CliErrorType{common::GetMessageWithOneParam("APIS_GET_FAILED_ERROR", doc.error().errMessage),
                             ErrTag::ApiExplorer});
  }
  if (!doc->is_object()) return Fail(noApi());
  auto count = doc->find("count");
  if (count == doc->end() || !count->is_number()) return Fail(noApi());
  // Tested before the items, so that an empty page may lack "api_basic_infos" and still end the
  // paging normally.
  if (count->get<double>() == 0) return std::uint16_t{0};
  auto items = doc->find("api_basic_infos");
  if (items == doc->end() || !items->is_array()) return Fail(noApi());
  parseOperations(*items, list);
  // This is the count the answer reports, not the number of items merged; skipped or duplicate
  // items do not lower it.
  return PageCount(count->get<double>());
}

// An origin file is not paged, so no "count" is read. An empty "api_basic_infos" array succeeds
// and adds nothing, while a missing one is an error.
common::Result<void> parseOriginOperations(std::string_view bytes, OperationList& list) {
  auto doc = DecodeJson(bytes);
  if (!doc) {
    return Fail(CliErrorType{common::GetMessageWithOneParam("APIS_GET_FAILED_ERROR", doc.error().errMessage),
                             ErrTag::ApiExplorer});
  }
  auto items = doc->is_object() ? doc->find("api_basic_infos") : doc->end();
  if (!doc->is_object() || items == doc->end() || !items->is_array()) return Fail(noApi());
  parseOperations(*items, list);
  return {};
}

}  // namespace orvex::resource
