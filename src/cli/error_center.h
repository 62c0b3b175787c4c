// The error centre's known solutions for the error code of a failed call,
// printed as a table, or a link to the error centre's page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/errors.h"
#include "config/output_info.h"
#include "model/context.h"

namespace orvex::cli {

// One lookup in the error centre.
struct errorSolutions {
  std::string source = "Error Center";
  std::string solutionName = "error_list";
  std::string productShortName = "product_short_name";
  size_t totalSolutionLen = 0;
  std::vector<nlohmann::ordered_json> filteredSolutions;  // entries of the called service
};

// Prints the error answer by the command's output options, then (while
// warnings are on) the solutions for its error code or the link.
void processFailedRespBodyAndErrInfo(model::Context& ctx, const std::string& body);

// Prints the solutions table; an error means none was printed and
// `linkSuffix` is what follows "errorcenter" in the link.
common::Result<void> warnSolutionsFromErrCenter(std::string_view code, std::string_view service,
                                                std::string& linkSuffix);

// The product filter applies: the code is a prefix of the service name
// (ignoring case) or holds no "."; never for an empty service.
bool needAddProductParamInRequest(std::string_view service, std::string_view code);

common::Result<void> getSolutionsFromErrCenter(std::string_view query, std::string_view service,
                                               errorSolutions& out);
// One GET of ErrorCenterUrl + query + "&offset=0&limit=10" with 2-second
// time-outs; the body of a 200 to 399 answer.
common::Result<std::string> getSolsFromErrCenterRemote(std::string_view query);
// Counts the answer's entries and keeps those of `service`; problems are
// only logged.
void parseErrorSolutions(errorSolutions& s, const nlohmann::ordered_json& decoded, std::string_view service);
// The solution table: "No." and the five headings in the message language.
config::OutputInfo getOutputInfoForErrorSolution(std::string_view productKey);

}  // namespace orvex::cli
