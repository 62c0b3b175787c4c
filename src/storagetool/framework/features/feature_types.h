// What a cloud type offers, as the built-in rows and the feature
// configuration both hold it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvex::storagetool::framework::features {

struct Feature {
  bool Enabled = false;
  std::optional<std::vector<std::string>> ParamConstraints;  // options withheld
  bool operator==(const Feature&) const = default;
};

struct GlobalFeature {
  bool Enabled = false;
  std::optional<std::vector<std::string>> Supports;
  bool operator==(const GlobalFeature&) const = default;
};

struct FeatureConfig {
  std::map<std::string, Feature> Features;
  std::map<std::string, GlobalFeature> GlobalFeatures;
  bool operator==(const FeatureConfig&) const = default;
};

}  // namespace orvex::storagetool::framework::features
