// The value step of service-call completion: regions, and the values of an
// API parameter from its metadata (boolean, enumeration, default) or, for a
// project id in the shell, from the identity service.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/completion_request.h"
#include "common/param_model.h"
#include "model/context.h"
#include "resource/metadata_records.h"

namespace orvex::cli {

// The distinct regions of an endpoint list, in list order.
std::vector<std::string> ServiceRegions(const resource::EndpointList& list);

// Region suggestions when the chosen region is not one of the service's:
// "--cli-region=" or "--region=" plus each quoted region, sorted; empty when
// a wrong --cli-region stands in an earlier word (`regionKey` "cli-region").
std::vector<Suggest> completeRegionValue(const Complete& request, std::string_view regionKey,
                                         std::string_view regionValue, const std::vector<std::string>& regions);

// Values for a current word "--name=..." of a service call whose API
// definition has been read.
std::vector<Suggest> completeParamValues(const Complete& request, model::Context& ctx);

// `prefix` followed by each value the metadata gives `p`: false and true for
// a boolean, the quoted enumeration values, or its default; sorted.
std::vector<Suggest> getParamValueFromYaml(std::string_view prefix, const common::InnerParam& p);

}  // namespace orvex::cli
