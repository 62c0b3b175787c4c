// The after-request hook of the identity service's token operations: the
// response body and headers (the token travels in X-Subject-Token) printed
// together.
#pragma once

#include <ostream>
#include <string>

#include "config/output_info.h"
#include "model/command.h"
#include "model/context.h"
#include "model/http_types.h"

namespace orvex::model {

// Installs IamPrintToken as cmd.HandleAfterRequest for the three token
// operations of "iam" (ignoring case; a "/version" suffix is ignored).
void SetServiceCustomOperation(Command& cmd);

// Prints {"response_body":<body>,"response_header":<headers>} through the
// typed output options and the registered output formatter.
void IamPrintToken(const std::string& body, const HttpResponse& response, Context& ctx);

}  // namespace orvex::model
