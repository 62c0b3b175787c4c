/*
 * Fetches the service list and the version list of one service, and turns the JSON into records.
 * For services, a ListLookup built here carries the cache path, the checks and a fetch function to
 * OfflineLookup or OnlineLookup. Remote fetching asks the metadata service first and, for stations
 * that use it, the origin repository second. Service answers from all sources share one parser,
 * while versions have a strict paged parser and a lenient one for origin files. The addresses are
 * read at call time, so they follow the latest SetDependencyRequestUrl.
 */
#include "resource/service_list.h"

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

CliErrorType apie(std::string message) { return CliErrorType{std::move(message), ErrTag::ApiExplorer}; }

// Reads one group leniently: a product with missing or wrongly typed fields is skipped and the
// rest of the list survives. To be listed it needs a non-empty "productshort", "has_data" true and
// a non-zero "api_count". A product with has_data true and api_count 0 is dropped.
ServiceDefinitions parseServices(const OJson& group) {
  ServiceDefinitions out;
  auto products = group.find("products");
  if (products == group.end() || !products->is_array()) return out;
  std::string category;
  if (auto n = group.find("name"); n != group.end() && n->is_string()) category = n->get<std::string>();
  for (const auto& p : *products) {
    if (!p.is_object()) continue;
    auto shortName = p.find("productshort");
    auto hasData = p.find("has_data");
    auto apiCount = p.find("api_count");
    if (shortName == p.end() || !shortName->is_string() || shortName->get<std::string>().empty()) continue;
    if (hasData == p.end() || !hasData->is_boolean() || !hasData->get<bool>()) continue;
    // Compared as a double, so 12 and 12.0 are both accepted.
    if (apiCount == p.end() || !apiCount->is_number() || apiCount->get<double>() == 0) continue;
    ServiceDefinition s;
    s.Service.Text = shortName->get<std::string>();
    auto name = p.find("name");
    bool hasName = name != p.end() && name->is_string() && !name->get<std::string>().empty();
    s.Service.Description = hasName ? name->get<std::string>() : s.Service.Text;
    s.Category = category;
    auto global = p.find("is_global");
    // A missing or non-boolean flag reads as false and does not drop the service.
    s.IsGlobal = global != p.end() && global->is_boolean() && global->get<bool>();
    out.push_back(std::move(s));
  }
  return out;
}

// Any language word other than "en" selects the cn file.
std::string serviceOriginFile() {
  return LanguageWord() == "en" ? "services_origin_en.json" : "services_origin_cn.json";
}

std::string versionsFile() {
  return LanguageWord() == "en" ? "versions_origin_en.json" : "versions_origin_cn.json";
}

// Describes the service list to the generic lookups. The fetch function is the only difference
// between offline and online use, so both share one cache path and the same checks. The lambdas
// capture by value because the returned object outlives this call's locals.
ListLookup<ServiceList> serviceLookup(common::Result<ServiceDefinitions> (*fetch)()) {
  std::string path = util::GetServicesMetaPath(false);
  return ListLookup<ServiceList>{
      FC_SERVICES,
      path,
      [](const ServiceList& l) { return l.HasItems; },
      [](const ServiceList& l) { return !l.Items.empty(); },
      [fetch]() -> common::Result<ServiceList> {
        auto services = fetch();
        if (!services) return Fail(services.error());
        ServiceList list;
        list.Items = std::move(*services);
        // Marks the list as present even when it holds no service; presence and non-emptiness are
        // tested by separate checks above.
        list.HasItems = true;
        return list;
      },
      [path](ServiceList& l) { RefreshServiceLocalCache(path, l.Items); },
      "GET_SERVER_METADATA_FROM_REMOTE_FAILED_TIPS"};
}

common::Result<ServiceDefinitions> loadServicesFromOriginOffline() {
  auto bytes = GetOriginOfflineFile(util::JoinPath({util::MetadataDirPath, serviceOriginFile()}), false);
  if (!bytes) return Fail(WrapInMessage("SERVICE_GET_FAILED_ERROR", bytes.error()));
  return parseServicesDate(*bytes);
}

common::Result<ServiceDefinitions> getServicesFromAPIERemote() {
  common::CLIDebug("ServiceListUrl: " + ServiceListUrl);
  auto body = sendRequestAndParseForMetaData(ServiceListUrl);
  // The ApiExplorer tag is added here for request failures; parseServicesDate tags its own errors.
  if (!body) return Fail(common::ApiExplorerTagError(WrapInMessage("SERVICE_GET_FAILED_ERROR", body.error())));
  return parseServicesDate(*body);
}

common::Result<ServiceDefinitions> getServicesFromOriginRemote() {
  auto body = GetOriginFileAndCheckSha(OriginRepoUrl + "latest/metaOrigin/" + serviceOriginFile());
  if (!body) return Fail(WrapInMessage("SERVICE_GET_FAILED_ERROR", body.error()));
  return parseServicesDate(*body);
}

// Collects all pages in one VersionPaging before anything is parsed into names. A failing page
// discards what was gathered and leaves the command untouched.
common::Result<std::vector<std::string>> getVersionsFromAPIERemote(model::Command& cmd) {
  common::CLIDebug("VersionListUrl: " + VersionListUrl);
  VersionPaging state;
  std::uint16_t offset = 0;
  // The total is known only from the first answer, so the loop must make one request before it can
  // test for more.
  do {
    // The service name comes from the command and is escaped so that characters such as "&" cannot
    // split the query.
    std::string url = VersionListUrl + "?productshort=" + util::escape(cmd.Service) + "&offset=" + std::to_string(offset) +
                      "&limit=" + std::to_string(kPageLimit);
    auto body = sendRequestAndParseForMetaData(url);
    if (!body) {
      return Fail(common::ApiExplorerTagError(WrapInMessage("VERSION_LIST_GET_FAILED_ERROR", body.error())));
    }
    if (auto page = parseAPIEVersions(*body, state); !page) return Fail(page.error());
  } while (NextPageOffset(offset, state.count));
  // Written only once every page has arrived.
  cmd.IsMultipleVersion = state.multiple;
  return parseVersions(state.items);
}

common::Result<std::vector<std::string>> getVersionsFromOriginRemote(model::Command& cmd) {
  auto body = GetOriginFileAndCheckSha(OriginRepoUrl + "latest/metaOrigin/" + OriginServiceDir(cmd.Service) +
                                       versionsFile());
  if (!body) return Fail(WrapInMessage("VERSION_LIST_GET_FAILED_ERROR", body.error()));
  return parseOriginVersions(cmd, *body);
}

CliErrorType versionError(std::string_view cause) {
  return apie(common::GetMessageWithOneParam("VERSION_LIST_GET_FAILED_ERROR", cause));
}

}  // namespace

common::Result<ServiceDefinitions> GetAllServices(std::string_view offline) {
  if (offline == "true") return GetOfflineServices();
  auto online = GetOnlineServices();
  if (!online) return Fail(online.error());
  return std::move(online->list);
}

common::Result<ServiceDefinitions> GetOfflineServices() {
  auto spec = serviceLookup(&loadServicesFromOriginOffline);
  auto found = OfflineLookup(spec);
  if (!found) return Fail(found.error());
  // A list just read from the package is stored for later calls; one that came from the cache is
  // not written back. This has to come before the move below, which would leave an empty list to
  // store.
  if (!found->fromCache) spec.refresh(found->list);
  return std::move(found->list.Items);
}

common::Result<LookupResult<ServiceDefinitions>> GetOnlineServices() {
  // No refresh is called here, unlike in GetOfflineServices; the lookup receives it as part of the
  // description.
  auto found = OnlineLookup(serviceLookup(&GetServicesFromRemote));
  if (!found) return Fail(found.error());
  return LookupResult<ServiceDefinitions>{std::move(found->list.Items), found->fromCache};
}

common::Result<ServiceDefinitions> GetServicesFromRemote() {
  auto first = getServicesFromAPIERemote();
  if (first) return first;
  if (StationUsesOriginRepo(MetadataStation())) {
    common::CLIDebug("Try to obtain service list from origin metadata…");
    auto origin = getServicesFromOriginRemote();
    if (origin) return origin;
  }
  return first;
}

common::Result<ServiceDefinitions> parseServicesDate(std::string_view bytes) {
  auto doc = DecodeJson(bytes);
  if (!doc || !doc->is_object()) {
    // Covers two failures with one message: undecodable bytes report the decoder's text, and valid
    // JSON such as [] reports the wrong kind.
    std::string cause = doc ? "the answer is not a JSON object" : doc.error().errMessage;
    return Fail(apie(common::GetMessageWithOneParam("SERVICE_GET_FAILED_ERROR", cause)));
  }
  auto groups = doc->find("groups");
  if (groups == doc->end()) return Fail(apie(common::GetMessage("HAS_NO_SERVICE_ERROR")));
  ServiceDefinitions out;
  // A missing "groups" is an error, but one that is not an array yields an empty list.
  if (!groups->is_array()) return out;
  for (const auto& g : *groups) {
    if (!g.is_object()) continue;
    for (auto& s : parseServices(g)) out.push_back(std::move(s));
  }
  return out;
}

// When the metadata service fails it has not changed the command, so the origin file starts from
// the caller's IsMultipleVersion.
common::Result<std::vector<std::string>> getVersionsFromRemote(model::Command& cmd) {
  auto first = getVersionsFromAPIERemote(cmd);
  if (first) return first;
  if (StationUsesOriginRepo(MetadataStation())) {
    common::CLIDebug("Try to obtain version list from origin metadata…");
    auto origin = getVersionsFromOriginRemote(cmd);
    if (origin) return origin;
  }
  return first;
}

common::Result<std::vector<std::string>> loadVersionsFromOriginOffline(model::Command& cmd) {
  auto bytes = GetOriginOfflineFile(util::GetFullFileName(cmd.Service, versionsFile()), false);
  if (!bytes) return Fail(WrapInMessage("VERSION_LIST_GET_FAILED_ERROR", bytes.error()));
  return parseOriginVersions(cmd, *bytes);
}

// Adds one page to the state and returns the total. The state must be shared by all pages of one
// listing and be fresh for each new one. Here missing or mistyped fields are errors, unlike in
// parseOriginVersions.
common::Result<std::uint16_t> parseAPIEVersions(std::string_view body, VersionPaging& state) {
  auto doc = DecodeJson(body);
  if (!doc) return Fail(versionError(doc.error().errMessage));
  if (!doc->is_object()) return Fail(versionError("the answer is not a JSON object"));
  // "count" and "is_multiple_version" are taken from the first page. Once the count is non-zero,
  // later pages need to hold only "versions".
  if (state.count == 0) {
    auto count = doc->find("count");
    if (count == doc->end()) return Fail(versionError("Response body does not contain 'count' field."));
    if (!count->is_number()) return Fail(versionError("The value of 'count' in the response body is not float64 type."));
    state.count = PageCount(count->get<double>());
    auto multiple = doc->find("is_multiple_version");
    if (multiple == doc->end()) {
      return Fail(versionError("Response body does not contain 'is_multiple_version' field."));
    }
    if (!multiple->is_boolean()) {
      return Fail(versionError("The value of 'is_multiple_version' in the response body is not bool type."));
    }
    state.multiple = multiple->get<bool>();
  }
  auto versions = doc->find("versions");
  if (versions == doc->end()) return Fail(versionError("Response body does not contain 'versions' field."));
  if (!versions->is_array()) return Fail(versionError("The value of 'versions' in the response body is not an array."));
  // Items stay raw until the last page, so parseVersions sorts across all pages and not within
  // each.
  for (auto& v : *versions) state.items.push_back(v);
  return state.count;
}

// Lenient: without a boolean "is_multiple_version" the command keeps its flag, and without a
// "versions" array the result is empty, not an error.
common::Result<std::vector<std::string>> parseOriginVersions(model::Command& cmd, std::string_view bytes) {
  auto doc = DecodeJson(bytes);
  if (!doc) return Fail(versionError(doc.error().errMessage));
  if (!doc->is_object()) return Fail(versionError("the file is not a JSON object"));
  if (auto m = doc->find("is_multiple_version"); m != doc->end() && m->is_boolean()) cmd.IsMultipleVersion = m->get<bool>();
  auto versions = doc->find("versions");
  if (versions == doc->end() || !versions->is_array()) return std::vector<std::string>{};
  return parseVersions(std::vector<OJson>(versions->begin(), versions->end()));
}

// Items without a text "name" are skipped and duplicates are kept. Names v1, v3, v2 come out as
// v3, v2, v1.
std::vector<std::string> parseVersions(const std::vector<nlohmann::ordered_json>& items) {
  std::vector<std::string> out;
  for (const auto& item : items) {
    if (!item.is_object()) continue;
    auto name = item.find("name");
    if (name != item.end() && name->is_string()) out.push_back(name->get<std::string>());
  }
  std::sort(out.begin(), out.end(), std::greater<>());
  return out;
}

}  // namespace orvex::resource
