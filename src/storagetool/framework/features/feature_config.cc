/*
 * Expands a sparse cloud type row into a full configuration and keeps one such configuration as
 * the current one for the process. SetCommandNames has to run first, since FeatureConfigGlobal
 * lists only installed names; SetDefaultFeatureMap then builds the record and publishes it.
 * GlobalEnabled and GetFeatureConstrains each take one snapshot through Current and answer from
 * that.
 */
#include "storagetool/framework/features/feature_config.h"

#include <algorithm>
#include <atomic>

#include <fmt/format.h>

#include "storagetool/framework/features/cloud_rows.h"
#include "util/quote.h"

namespace orvex::storagetool::framework::features {
namespace {

// Starts with an empty record rather than a null pointer, so a reader that comes before the first
// Publish finds no features instead of having to test for null.
std::shared_ptr<const FeatureConfig>& Slot() {
  static std::shared_ptr<const FeatureConfig> slot = std::make_shared<const FeatureConfig>();
  return slot;
}

CommandNames& Names() {
  static CommandNames names;
  return names;
}

}  // namespace

void SetCommandNames(CommandNames names) { Names() = std::move(names); }

common::Result<FeatureConfig> FeatureConfigGlobal(std::string_view cloudType) {
  const FeatureConfig* row = CloudRow(cloudType);
  if (!row) {
    return common::Fail(common::CliErrorType{
        fmt::format("invalid CloudType {}, must be one of the configured cloud types",
                    util::Quote(cloudType, util::QuoteStyle::kBytes))});
  }
  FeatureConfig out;
  for (const std::string& name : Names().alwaysOn) out.Features[name] = Feature{true, std::nullopt};
  // Runs after the alwaysOn loop, so a name in both lists ends up with the row's entry. Row
  // entries for commands that are not installed are never looked at and do not reach the result.
  for (const std::string& name : Names().fromRow) {
    auto it = row->Features.find(name);
    out.Features[name] = it == row->Features.end() ? Feature{true, std::nullopt} : it->second;
  }
  for (std::string_view name : kGlobalFeatureNames) {
    auto it = row->GlobalFeatures.find(std::string(name));
    // A name the row omits gets a default GlobalFeature, which is disabled. Commands go the other
    // way: one the row omits is enabled.
    out.GlobalFeatures[std::string(name)] = it == row->GlobalFeatures.end() ? GlobalFeature{} : it->second;
  }
  return out;
}

// The returned pointer shares ownership, so a reader's record stays alive and unchanged even if
// Publish swaps in another one meanwhile.
std::shared_ptr<const FeatureConfig> Current() { return std::atomic_load(&Slot()); }

void Publish(FeatureConfig config) {
  std::atomic_store(&Slot(), std::shared_ptr<const FeatureConfig>(std::make_shared<FeatureConfig>(std::move(config))));
}

common::Result<> SetDefaultFeatureMap(std::string_view cloudType) {
  auto config = FeatureConfigGlobal(cloudType);
  // Returns before Publish, so an unknown code leaves the current configuration as it was.
  if (!config) return common::Fail(config.error());
  Publish(std::move(*config));
  return {};
}

bool CompareFeatureMaps(const FeatureConfig& earlier, const FeatureConfig& now) {
  // With equal counts, finding each name of `now` in `earlier` proves the name sets equal, so the
  // loops below need to run in one direction only.
  if (earlier.Features.size() != now.Features.size() || earlier.GlobalFeatures.size() != now.GlobalFeatures.size()) {
    return true;
  }
  for (const auto& [name, f] : now.Features) {
    auto it = earlier.Features.find(name);
    if (it == earlier.Features.end() || it->second.Enabled != f.Enabled) return true;
    // A missing list and an empty one compare as equal here.
    auto a = f.ParamConstraints.value_or(std::vector<std::string>{});
    auto b = it->second.ParamConstraints.value_or(std::vector<std::string>{});
    if (a.size() != b.size()) return true;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b) return true;
  }
  for (const auto& [name, g] : now.GlobalFeatures) {
    auto it = earlier.GlobalFeatures.find(name);
    if (it == earlier.GlobalFeatures.end() || it->second.Enabled != g.Enabled) return true;
  }
  return false;
}

bool GlobalEnabled(std::string_view name) {
  auto config = Current();
  auto it = config->GlobalFeatures.find(std::string(name));
  return it != config->GlobalFeatures.end() && it->second.Enabled;
}

Constraints GetFeatureConstrains(std::string_view command) {
  Constraints out;
  auto config = Current();
  // Enabled is not consulted: a command without an entry or without a list just gets empty params,
  // while the globals are filled in regardless.
  if (auto it = config->Features.find(std::string(command)); it != config->Features.end() && it->second.ParamConstraints) {
    for (const std::string& p : *it->second.ParamConstraints) out.params[p] = false;
  }
  for (const auto& [name, g] : config->GlobalFeatures) out.globals[name] = g.Enabled;
  return out;
}

}  // namespace orvex::storagetool::framework::features
