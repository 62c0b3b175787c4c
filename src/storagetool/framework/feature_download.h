// Feature control: the feature file fetched from the feature service,
// merged into the current configuration, and the local copy in the home
// folder.
#pragma once

#include <string>

#include "common/errors.h"
#include "storagetool/framework/features/feature_config.h"

namespace orvex::storagetool::framework {

// Fetches and merges the feature file; true when the configuration changed
// (any successful first fetch counts). Failures go to the tool log only.
bool getFeatureConfig(bool firstFetch);

// Merges a feature file's body over `base`: every named entry replaces the
// one of that name whole. Error: the decoder's text.
common::Result<features::FeatureConfig> MergeFeatureFile(const features::FeatureConfig& base, const std::string& body);

// The configuration as the local copy holds it (keys in byte order, two
// spaces of indentation).
std::string RenderFeatureFile(const features::FeatureConfig& config);

// Writes the local copy ~/.vltutil_feature/featureConfig.json.
void initFeatureDirectory();

// The shell's refresher: one fetch now, then one every 900 seconds until
// StopFeatureRefresher; rebuilds the registry on a change.
void StartFeatureRefresher();
void StopFeatureRefresher();

}  // namespace orvex::storagetool::framework
