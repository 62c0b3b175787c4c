/*
 * Obtains a service's endpoint list from the paged metadata service, the origin repository or
 * offline origin data, and reads both JSON layouts into one EndpointList. The public getters wrap
 * a fetch function in a lookup description that also carries the cache path and the refresh step,
 * and hand it to the shared offline or online lookup. Both parsers check their own envelope and
 * then pass the groups to parseEndpoints, which appends, so the caller must supply a list already
 * started for the service.
 */
#include "resource/endpoint_list.h"

#include "resource/json_read.h"
#include "resource/metadata_package.h"
#include "resource/metadata_request.h"
#include "resource/repo_request.h"
#include "resource/request_urls.h"
#include "util/json_helpers.h"
#include "util/paths.h"

namespace orvex::resource {

namespace {

using common::CliErrorType;
using common::ErrTag;
using common::Fail;
using OJson = nlohmann::ordered_json;

CliErrorType noEndpoint() {
  return CliErrorType{common::GetMessage("SERVICE_HAS_NO_ENDPOINT_ERROR"), ErrTag::ApiExplorer};
}
CliErrorType endpointsFailed(const CliErrorType& cause) { return WrapInMessage("ENDPOINT_GET_FAILED_ERROR", cause); }
// Keeps only the decoder's message and sets the ApiExplorer tag itself, so the tag does not depend
// on the error passed in.
CliErrorType notJson(const CliErrorType& decoder) {
  return CliErrorType{common::GetMessageWithOneParam("ENDPOINT_GET_FAILED_ERROR", decoder.errMessage),
                      ErrTag::ApiExplorer};
}

EndpointList newList(const model::Command& cmd) {
  EndpointList list;
  list.Service = cmd.Service;
  return list;
}

// The same file name is used for the offline data and for the remote repository path.
std::string originFile() {
  return LanguageWord() == "en" ? "endpoints_origin_en.json" : "endpoints_origin_cn.json";
}

// Unlike the remote fetch, this one writes the parsed list to the local cache itself, and does so
// only after parsing succeeded.
common::Result<EndpointList> loadEndpointsFromOriginOffline(model::Command& cmd) {
  auto bytes = GetOriginOfflineFile(util::GetFullFileName(cmd.Service, originFile()), false);
  if (!bytes) return Fail(endpointsFailed(bytes.error()));
  EndpointList list = newList(cmd);
  if (auto r = parseOriginEndpoints(*bytes, list); !r) return Fail(r.error());
  RefreshLocalCache(cmd.Service, FC_ENDPOINT, list);
  return list;
}

// Collects all pages into one list. A failure on any page, even a late one, drops what was
// gathered, so a caller never receives a partial list as a success.
common::Result<EndpointList> getEndpointsFromAPIERemote(model::Command& cmd) {
  common::CLIDebug("EndpointListUrl: " + EndpointListUrl);
  // The name of the query parameter depends on the kind of station being asked.
  std::string key = StationUsesOriginRepo(MetadataStation()) ? "product_short" : "productshort";
  EndpointList list = newList(cmd);
  std::uint16_t offset = 0;
  std::uint16_t count = 0;
  do {
    std::string url = EndpointListUrl + "?" + key + "=" + util::escape(cmd.Service) + "&limit=" +
                      std::to_string(kPageLimit) + "&offset=" + std::to_string(offset);
    auto body = sendRequestAndParseForMetaData(url);
    if (!body) return Fail(common::ApiExplorerTagError(endpointsFailed(body.error())));
    // Appends to the same `list` on each round; the returned count is what NextPageOffset needs to
    // decide on another request.
    auto page = parseAPIEEndpoints(*body, list);
    if (!page) return Fail(page.error());
    count = *page;
  } while (NextPageOffset(offset, count));
  return list;
}

common::Result<EndpointList> getEndpointsFromOriginRemote(model::Command& cmd) {
  auto body = GetOriginFileAndCheckSha(OriginRepoUrl + "latest/metaOrigin/" + OriginServiceDir(cmd.Service) +
                                       originFile());
  if (!body) return Fail(endpointsFailed(body.error()));
  EndpointList list = newList(cmd);
  if (auto r = parseOriginEndpoints(*body, list); !r) return Fail(r.error());
  return list;
}

// Describes the endpoint lookup once for both modes; only `fetch` differs. The initialisers are
// positional, so their order has to follow the fields of ListLookup.
ListLookup<EndpointList> endpointLookup(model::Command& cmd, std::function<common::Result<EndpointList>()> fetch) {
  // Copied so that the refresh callback holds its own service name instead of a reference to
  // `cmd`.
  std::string service = cmd.Service;
  return ListLookup<EndpointList>{
      FC_ENDPOINT,
      util::GetEndpointsMetaPath(cmd.Service, false),
      [](const EndpointList& l) { return l.IsUsable(); },
      [](const EndpointList& l) { return !l.GroupList.empty(); },
      std::move(fetch),
      [service](EndpointList& l) { RefreshLocalCache(service, FC_ENDPOINT, l); },
      "GET_ENDPOINT_METADATA_FROM_REMOTE_FAILED_TIPS"};
}

}  // namespace

common::Result<EndpointList> GetServiceEndpoints(model::Command& cmd) {
  if (cmd.IsOffline()) return GetOfflineEndpoints(cmd);
  auto online = GetOnlineEndpoints(cmd);
  if (!online) return Fail(online.error());
  return std::move(online->list);
}

common::Result<EndpointList> GetOfflineEndpoints(model::Command& cmd) {
  // The lambda refers to `cmd` by reference, which holds because the lookup is built and consumed
  // within this one expression.
  auto found = OfflineLookup(endpointLookup(cmd, [&cmd] { return loadEndpointsFromOriginOffline(cmd); }));
  if (!found) return Fail(found.error());
  return std::move(found->list);
}

common::Result<LookupResult<EndpointList>> GetOnlineEndpoints(model::Command& cmd) {
  return OnlineLookup(endpointLookup(cmd, [&cmd] { return GetEndpointsFromRemote(cmd); }));
}

// If both sources fail, the error of the metadata service is returned and that of the origin
// repository is dropped.
common::Result<EndpointList> GetEndpointsFromRemote(model::Command& cmd) {
  auto first = getEndpointsFromAPIERemote(cmd);
  if (first) return first;
  common::CLIDebug("Try to obtain endpoint list from origin metadata…");
  auto origin = getEndpointsFromOriginRemote(cmd);
  if (origin) return origin;
  return first;
}

// For example, {"region_id": "r1", "domain_url": "h1"} becomes region r1 with the single host h1.
// Groups that do not qualify are skipped without an error, and a repeated region gives a second
// entry rather than a merged one.
void parseEndpoints(const OJson& groups, EndpointList& list) {
  for (const auto& g : groups) {
    if (!g.is_object()) continue;
    auto region = g.find("region_id");
    if (region == g.end() || !region->is_string()) continue;
    OJson hosts;
    // An array in "domain_urls" wins even when it is empty; "domain_url" is read only if that
    // array is absent or of another type. The single value is wrapped in an array so that one loop
    // serves both forms.
    if (auto urls = g.find("domain_urls"); urls != g.end() && urls->is_array()) {
      hosts = *urls;
    } else if (auto url = g.find("domain_url"); url != g.end()) {
      hosts = OJson::array({*url});
    } else {
      continue;
    }
    EndpointDefinition e;
    e.Region = region->get<std::string>();
    for (const auto& h : hosts) {
      // Hosts that are not text are dropped while the group stays, so an entry may end up with no
      // endpoints.
      if (h.is_string()) e.Endpoints.push_back(h.get<std::string>());
    }
    if (auto group = g.find("group_id"); group != g.end() && group->is_string()) e.GroupId = group->get<std::string>();
    list.GroupList.push_back(std::move(e));
  }
}

common::Result<std::uint16_t> parseAPIEEndpoints(std::string_view body, EndpointList& list) {
  auto doc = DecodeJson(body);
  if (!doc) return Fail(notJson(doc.error()));
  if (!doc->is_object()) return Fail(noEndpoint());
  auto count = doc->find("count");
  // Checked before the groups, so a page with a zero count is an error even if it lists some.
  if (count == doc->end() || !count->is_number() || count->get<double>() == 0) return Fail(noEndpoint());
  auto groups = doc->find("groups");
  if (groups == doc->end() || !groups->is_array()) return Fail(noEndpoint());
  parseEndpoints(*groups, list);
  return PageCount(count->get<double>());
}

// There is no "count" in this check: an empty "groups" array succeeds and leaves the list as it
// was.
common::Result<void> parseOriginEndpoints(std::string_view bytes, EndpointList& list) {
  auto doc = DecodeJson(bytes);
  if (!doc) return Fail(notJson(doc.error()));
  auto groups = doc->is_object() ? doc->find("groups") : doc->end();
  if (!doc->is_object() || groups == doc->end() || !groups->is_array()) return Fail(noEndpoint());
  parseEndpoints(*groups, list);
  return {};
}

}  // namespace orvex::resource
