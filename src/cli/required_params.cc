#include "cli/required_params.h"

#include "cli/service_hooks.h"
#include "cli/url_assembly.h"
#include "common/messages.h"

namespace orvex::cli {
namespace {

// Longer lists are cut here and closed by "...".
constexpr size_t kMaxListedMissing = 10;

}  // namespace

std::vector<const common::InnerParam*> getRequiredParams(model::Command& cmd) {
  std::vector<const common::InnerParam*> required;
  for (const common::InnerParam& p : cmd.Params) {
    if (p.Position == "path") {
      const std::string name = p.GetParamName();
      // The white list already knows which project_id the tool fills.
      if (name == "project_id" && isInParamWhitelist(cmd.ServiceCategory, p)) {
        cmd.HasProjectIdParam = true;
      } else if (name == "domain_id" && IsGlobalService()) {
        cmd.HasDomainIdParam = true;
      }
    }
    if (p.Required && p.SpecType != "oneOf" && p.SpecType != "anyOf") required.push_back(&p);
  }
  return required;
}

common::Result<void> checkRequiredParam(model::Context& ctx) {
  model::Command& cmd = *ctx.Command;
  if (cmd.JsonInputInfo && !cmd.JsonInputInfo->JsonFile.empty()) return {};
  std::vector<std::string> missing;
  for (const common::InnerParam* p : getRequiredParams(cmd)) {
    if (isInParamWhitelist(cmd.ServiceCategory, *p)) continue;
    if (!p->LastMatched.Total.empty() || !p->LastMatched.Partial.empty()) continue;
    missing.push_back(p->GetParamName());
  }
  if (missing.empty()) return {};
  std::string names;
  if (missing.size() == 1) {
    names = missing.front();
  } else {
    for (size_t i = 0; i < missing.size() && i < kMaxListedMissing; ++i) names += "\n" + missing[i];
    if (missing.size() > kMaxListedMissing) names += "\n...";
  }
  return common::Fail(common::UseTagError(common::GetMessageWithOneParam("PARAM_REQUIRED_MISSING_ERROR", names)));
}

}  // namespace orvex::cli
