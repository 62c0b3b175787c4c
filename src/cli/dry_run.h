// The print of a dry run: the request that would have been sent, secrets
// masked.
#pragma once

#include <ostream>
#include <string_view>

#include "model/cli_request.h"
#include "model/http_types.h"

namespace orvex::cli {

// The tip line on the console, then to `w`: "<METHOD> <debugUrl>", one line
// per header (Authorization, X-Auth-Token, X-Security-Token as "****"), and
// a JSON body indented (an XML body goes to the console; multipart bodies
// are not shown).
void buildRequestWhenDryRun(const model::HttpRequest& httpReq, const model::CLIRequest& req,
                            std::string_view debugUrl, std::ostream* w);

// Header names whose values a dry run never shows.
bool IsDryRunMaskedHeader(std::string_view name);

}  // namespace orvex::cli
