/*
 * Finds the definition of one API operation and copies its description, parameters and request
 * into the command. GetApiDetails picks the online or offline path; both first try the cache file
 * named by getYamlName, and on a miss fetch the definition, store it under that same name and
 * return it. Online the source is the API detail URL with the origin repository as a fallback,
 * offline only the origin file. The operation is split once, and its parts, name and optional
 * version, are passed down to the steps that build URLs and file names.
 */
#include "resource/api_details.h"

#include "common/build_settings.h"
#include "common/console.h"
#include "common/messages.h"
#include "resource/definition_parser.h"
#include "resource/metadata_package.h"
#include "resource/metadata_request.h"
#include "resource/repo_request.h"
#include "resource/request_urls.h"
#include "util/files.h"
#include "util/json_helpers.h"
#include "util/paths.h"

namespace orvex::resource {

namespace {

using common::CliErrorType;
using common::ErrTag;
using common::Fail;

// Splits at each "/": "ListItems/v2" gives {"ListItems", "v2"}. There is always at least one part,
// as an empty operation gives one empty string, so callers may read parts[0]. A trailing "/" adds
// an empty last part.
std::vector<std::string> operationParts(const std::string& operation) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t p = operation.find('/', start);
    parts.push_back(operation.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) return parts;
    start = p + 1;
  }
}

CliErrorType detailsFailed(const CliErrorType& cause) { return WrapInMessage("API_DETAILS_GET_FAILED_ERROR", cause); }

common::Result<ApiDefinition> getApiDetailFromAPIERemote(const model::Command& cmd,
                                                         const std::vector<std::string>& parts) {
  std::string url = ApiDetailUrl + "?product_short=" + util::escape(cmd.Service) + "&name=" + parts[0];
  if (parts.size() == 2) url += "&info_version=" + parts[1];
  common::CLIDebug("ApiDetailUrl: " + url);
  auto body = sendRequestAndParseForMetaData(url);
  if (!body) return Fail(common::ApiExplorerTagError(detailsFailed(body.error())));
  return parseApiDetailsData(*body);
}

common::Result<ApiDefinition> getApiDetailsFromOriginRemote(const model::Command& cmd,
                                                            const std::vector<std::string>& parts) {
  auto name = getYamlName(parts, cmd.IsMultipleVersion, true);
  if (!name) return Fail(name.error());
  auto body = GetOriginFileAndCheckSha(OriginRepoUrl + "latest/metaOrigin/" + OriginServiceDir(cmd.Service) + *name);
  if (!body) return Fail(detailsFailed(body.error()));
  return parseApiDetailsData(*body);
}

// The origin repository is asked only after the first source fails and only for stations that use
// it. When both fail, the first source's error is returned and the origin's is dropped.
common::Result<ApiDefinition> getApiDetailsFromRemote(const model::Command& cmd,
                                                      const std::vector<std::string>& parts) {
  auto first = getApiDetailFromAPIERemote(cmd, parts);
  if (first) return first;
  if (StationUsesOriginRepo(MetadataStation())) {
    common::CLIDebug("Try to obtain API details from origin metadata…");
    auto origin = getApiDetailsFromOriginRemote(cmd, parts);
    if (origin) return origin;
  }
  return first;
}

common::Result<ApiDefinition> loadApiDetailsFromOriginOffline(const model::Command& cmd,
                                                              const std::vector<std::string>& parts) {
  auto name = getYamlName(parts, cmd.IsMultipleVersion, true);
  if (!name) return Fail(name.error());
  auto bytes = GetOriginOfflineFile(util::GetFullFileName(cmd.Service, *name), false);
  if (!bytes) return Fail(detailsFailed(bytes.error()));
  return parseApiDetailsData(*bytes);
}

// Stamps the version, writes the cache file (failures only traced) and
// gives the definition back.
ApiDefinition storeDefinition(const model::Command& cmd, const std::string& path, ApiDefinition def) {
  def.CLIVersion = std::string(build::CliVersion);
  if (util::MakeDirIfNotExist({util::GetServicePath(cmd.Service)})) {
    // The cache holds a pointer to the local `def`, so the write must come before `def` is
    // returned, and the version must be set before the write to reach the file.
    FileCache cache{CacheType(FC_PARAMS), path, &def, true, 0};
    cache.Write();
  }
  return def;
}

// `cache` points at `def` in the same object once loadCached has run. Copying or moving the struct
// would leave that pointer on the old object, which is why it is filled through a reference and
// not returned.
struct LoadedDefinition {
  std::string path;
  ApiDefinition def;
  FileCache cache;
  bool loaded = false;
};

// Fails only when no file name can be formed. A cache file that cannot be loaded is no error:
// `loaded` stays false, and `path` is set all the same for the later store.
common::Result<void> loadCached(const model::Command& cmd, const std::vector<std::string>& parts,
                                LoadedDefinition& out) {
  auto name = getYamlName(parts, cmd.IsMultipleVersion, false);
  if (!name) return Fail(name.error());
  out.path = util::GetFullFileName(cmd.Service, *name);
  out.cache = FileCache{CacheType(FC_PARAMS), out.path, &out.def, false, 0};
  out.loaded = out.cache.Load().has_value();
  return {};
}

}  // namespace

// With multiVersion, {"ListItems", "v2:1"} gives "ListItems_v2@1_<lang>.yaml", or
// "ListItems_v2@1_origin_<lang>.yaml" for origin; ":" cannot stand in a Windows file name. Without
// it a version in the parts is ignored. The "_origin_" mark keeps the two kinds of file apart.
common::Result<std::string> getYamlName(const std::vector<std::string>& parts, bool multiVersion, bool origin) {
  std::string lang(LanguageWord());
  // The two branches yield a temporary string, whose life the reference extends, so empty parts
  // simply give an empty name.
  const std::string& name = parts.empty() ? std::string() : parts[0];
  if (multiVersion) {
    if (parts.size() < 2) return Fail(CliErrorType{common::GetMessage("NO_API_VERSION_ERROR"), ErrTag::Use});
    std::string version = parts[1];
    for (char& c : version) {
      if (c == ':') c = '@';
    }
    return origin ? name + "_" + version + "_origin_" + lang + ".yaml" : name + "_" + version + "_" + lang + ".yaml";
  }
  return origin ? name + "_origin_" + lang + ".yaml" : name + "_" + lang + ".yaml";
}

bool apiDefinitionValid(const FileCache& loaded, const ApiDefinition& def) {
  return !loaded.IsExpired() && def.isNewEnough();
}

common::Result<ApiDefinition> getOnlineApiDetails(model::Command& cmd) {
  auto parts = operationParts(cmd.Operation);
  LoadedDefinition cached;
  if (auto r = loadCached(cmd, parts, cached); !r) return Fail(r.error());
  if (cached.loaded && apiDefinitionValid(cached.cache, cached.def)) return std::move(cached.def);
  auto remote = getApiDetailsFromRemote(cmd, parts);
  if (!remote) return Fail(remote.error());
  // Stored under the plain name even when the origin repository supplied it, so the next
  // loadCached finds it.
  return storeDefinition(cmd, cached.path, std::move(*remote));
}

// Unlike the online path this does not ask whether the cache has expired: an old file still serves
// as long as its definition is new enough.
common::Result<ApiDefinition> getOfflineApiDetails(model::Command& cmd) {
  auto parts = operationParts(cmd.Operation);
  LoadedDefinition cached;
  if (auto r = loadCached(cmd, parts, cached); !r) return Fail(r.error());
  if (cached.loaded && cached.def.isNewEnough()) return std::move(cached.def);
  auto origin = loadApiDetailsFromOriginOffline(cmd, parts);
  if (!origin) return Fail(origin.error());
  return storeDefinition(cmd, cached.path, std::move(*origin));
}

// The command's three fields are set only after success; on an error they keep what they held.
common::Result<void> GetApiDetails(model::Command& cmd) {
  auto def = cmd.IsOffline() ? getOfflineApiDetails(cmd) : getOnlineApiDetails(cmd);
  if (!def) return Fail(def.error());
  cmd.Description = std::move(def->Description);
  cmd.Params = std::move(def->Params);
  cmd.Request = std::move(def->Request);
  return {};
}

}  // namespace orvex::resource
