#include "cli/completion_values.h"

#include <algorithm>

#include "cli/builtin_suggest.h"
#include "cli/param_match.h"
#include "cli/param_validate.h"
#include "cli/project_completion.h"
#include "cli/service_match.h"
#include "resource/endpoint_list.h"
#include "util/json_helpers.h"
#include "util/quote.h"

namespace orvex::cli {

std::vector<std::string> ServiceRegions(const resource::EndpointList& list) {
  std::vector<std::string> regions;
  for (const resource::EndpointDefinition& group : list.GroupList)
    if (std::find(regions.begin(), regions.end(), group.Region) == regions.end()) regions.push_back(group.Region);
  return regions;
}

std::vector<Suggest> completeRegionValue(const Complete& request, std::string_view regionKey,
                                         std::string_view regionValue, const std::vector<std::string>& regions) {
  static constexpr std::string_view kCliRegion = "--cli-region=";
  const std::string& current = request.CurrentArgs;
  if (regionKey == "cli-region" && current != std::string(kCliRegion) + std::string(regionValue)) return {};
  const bool cliForm = regionKey == "cli-region" || (regionKey == "region" && !request.Parameter.empty()) ||
                       kCliRegion.starts_with(current);
  const std::string prefix = cliForm ? std::string(kCliRegion) : "--region=";
  std::vector<Suggest> out;
  for (const std::string& region : regions) out.push_back({prefix + util::Quote(region), ""});
  sortPromptSuggest(out);
  return out;
}

std::vector<Suggest> getParamValueFromYaml(std::string_view prefix, const common::InnerParam& p) {
  const std::string head(prefix);
  std::vector<Suggest> out;
  if (p.ParamType == "boolean") {
    out = {{head + "false", ""}, {head + "true", ""}};
  } else if (!p.EnumValue.empty()) {
    for (const auto& value : p.EnumValue) {
      if (auto text = util::InterfaceToString(p.GetParamName(), value)) out.push_back({head + util::Quote(*text), ""});
    }
  } else if (!p.Default.is_null()) {
    if (auto text = util::InterfaceToString(p.GetParamName(), p.Default)) {
      out.push_back({head + (GetRowParamType(p.ParamType) == "string" ? util::Quote(*text) : *text), ""});
    }
  }
  sortPromptSuggest(out);
  return out;
}

std::vector<Suggest> completeParamValues(const Complete& request, model::Context& ctx) {
  model::Command& cmd = *ctx.Command;
  const std::string& current = request.CurrentArgs;
  const std::string name(ValueOptionName(current));
  if (name.empty()) return {};
  const size_t eq = current.find('=');
  if (name == "cli-region") {
    if (std::string region = projectIdIsPrompted(ctx.InputParams); !region.empty())
      return {{"--cli-region=" + util::Quote(region), ""}};
    std::vector<Suggest> out;
    if (auto endpoints = resource::GetServiceEndpoints(cmd)) {
      for (const std::string& region : ServiceRegions(*endpoints))
        out.push_back({"--cli-region=" + util::Quote(region), ""});
    }
    sortPromptSuggest(out);
    return out;
  }
  if (cmd.GetHelp() || cmd.GetSkeleton()) return {};
  if (auto [values, known] = buildSysParamValueSuggest(cmd.Conf.get(), name, false); known) return values;
  for (const common::InnerParam& p : cmd.Params) {
    common::InputParam probe;
    if (GetMatchType(probe, name, p) != common::ParamMatchType::TotalMatch) continue;
    if (completeProjectID(cmd.ServiceCategory, p)) {
      auto region = getRegionForYaml(ctx);
      return completeProjectIDValue(ctx, region && region->param ? *region->param : common::InputParam{});
    }
    return getParamValueFromYaml(current.substr(0, eq + 1), p);
  }
  return {};
}

}  // namespace orvex::cli
