/*
 * Offers project ids in the interactive shell and remembers the region for which each was offered.
 * completeProjectIDValue empties that record, makes sure the command has a valid profile, fetches
 * the projects and fills the record while it builds the suggestions. projectIdIsPrompted later
 * looks up a typed id in it. The record is one static map shared by all callers and has no lock.
 */
#include "cli/project_completion.h"

#include "cli/credentials.h"
#include "cli/project_ids.h"
#include "cli/url_assembly.h"
#include "common/run_flags.h"
#include "config/param_tables.h"
#include "model/profile_choice.h"
#include "util/quote.h"

namespace orvex::cli {
namespace {

bool HasValidProfile(const model::Command& cmd) { return cmd.Profile && cmd.Profile->IsValid(); }

// Copies the typed options `names` into `target`.
common::Result<void> CopyTyped(model::Context& ctx, std::initializer_list<std::string_view> names,
                               common::InputParams& target) {
  for (std::string_view name : names) {
    // Tries the command-line form first, then the name as listed. key keeps the spelling that
    // matched and becomes the key in target.
    std::string key = config::CliFormOf(name);
    auto it = ctx.InputParams.find(key);
    if (it == ctx.InputParams.end()) it = ctx.InputParams.find(key = std::string(name));
    if (it == ctx.InputParams.end() || !it->second) continue;
    // Unquoting and resolving work on a copy, so the typed parameter keeps its text.
    auto param = std::make_shared<common::InputParam>(*it->second);
    param->Value = UnquoteValue(param->Value);
    if (auto r = model::ParseCustomParamValue(ctx, *param, key); !r) return r;
    // An option typed as "" is empty once unquoted and is left out, as if it had not been typed.
    if (!param->Value.empty()) target[key] = std::move(param);
  }
  return {};
}

}  // namespace

std::map<std::string, std::string>& promptedProjectRegions() {
  static std::map<std::string, std::string> regions;
  return regions;
}

bool completeProjectID(std::string_view serviceCategory, const common::InnerParam& p) {
  return common::InteractiveFlag && p.Position == "path" && p.GetParamName() == "project_id" &&
         isInParamWhitelist(serviceCategory, p);
}

common::Result<void> buildCtxParam(model::Context& ctx, model::Context& fresh) {
  if (auto r = CopyTyped(ctx, {"profile", "mode"}, fresh.Options); !r) return r;
  return CopyTyped(ctx,
                   {"access-key", "secret-key", "domain-id", "X-Auth-Token", "security-token", "project-id",
                    "project_id", "cli-agency-domain-id", "cli-agency-domain-name", "cli-agency-name",
                    "cli-source-profile", "username", "password", "domain"},
                   fresh.AuthParams);
}

common::Result<void> buildPromptProjectIdProfile(model::Context& ctx, const common::InputParam& region) {
  model::Command& cmd = *ctx.Command;
  if (HasValidProfile(cmd)) return {};
  auto profile = std::make_shared<config::Profile>();
  profile->Region = region.Value;
  // The profile is built in a context of its own and handed to the command only after both steps
  // succeed, so a failure leaves the command's profile as it was.
  auto fresh = model::NewMiddleContext(cmd.Conf, profile);
  fresh->Command->SetAutoComplete(true);
  fresh->Command->HasProjectIdParam = true;
  if (auto r = buildCtxParam(ctx, *fresh); !r) return r;
  if (auto r = buildTempProfileByParams(*fresh); !r) return r;
  cmd.Profile = fresh->Command->Profile;
  return {};
}

std::vector<Suggest> completeProjectIDValue(model::Context& ctx, const common::InputParam& region) {
  auto& prompted = promptedProjectRegions();
  // Emptied before anything can fail, so ids of an earlier region do not outlive a failed lookup.
  prompted.clear();
  if (!buildPromptProjectIdProfile(ctx, region) || !HasValidProfile(*ctx.Command)) return {};
  std::vector<Suggest> out;
  for (const auto& [id, name] : GetProjectIdsFromRemote(ctx, region)) {
    out.push_back({"--project_id=" + util::Quote(id), "ProjectName: " + name});
    // The key is the bare id, although the suggestion quotes it; projectIdIsPrompted therefore
    // unquotes the typed value before it searches.
    prompted[id] = region.Value;
  }
  sortPromptSuggest(out);
  return out;
}

std::string projectIdIsPrompted(const common::InputParams& typed) {
  auto& prompted = promptedProjectRegions();
  if (prompted.empty()) return {};
  auto it = typed.find("project_id");
  if (it == typed.end() || !it->second) {
    prompted.clear();
    return {};
  }
  auto found = prompted.find(UnquoteValue(it->second->Value));
  // An id that was not offered gives "" but keeps the record; only a missing project_id empties
  // it.
  return found == prompted.end() ? std::string() : found->second;
}

}  // namespace orvex::cli
