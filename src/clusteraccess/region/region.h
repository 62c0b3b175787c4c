// Regions of the cluster commands and the regional service addresses used
// when no endpoint is given.
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"

namespace orvex::clusteraccess::region {

// A region is made of ASCII letters, digits and "-" only, so it can never
// change the host name it is put into: `invalid region "<r>": only letters,
// digits and "-" are allowed`.
common::Result<void> Validate(std::string_view region);

// "https://qke.<region>.ostrelsky.example": the cluster service.
std::string QkeEndpoint(std::string_view region);
// "https://sts.<region>.ostrelsky.example": the security-token service.
std::string StsEndpoint(std::string_view region);

}  // namespace orvex::clusteraccess::region
