#include "clusteraccess/region/region.h"

namespace orvex::clusteraccess::region {

common::Result<void> Validate(std::string_view region) {
  for (char c : region) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) {
      return common::Fail(common::CliErrorType{"invalid region \"" + std::string(region) +
                                               "\": only letters, digits and \"-\" are allowed"});
    }
  }
  return {};
}

std::string QkeEndpoint(std::string_view region) { return "https://qke." + std::string(region) + ".ostrelsky.example"; }

std::string StsEndpoint(std::string_view region) { return "https://sts." + std::string(region) + ".ostrelsky.example"; }

}  // namespace orvex::clusteraccess::region
