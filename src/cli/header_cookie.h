// Header and cookie parameters of a service call, and the per-host steps
// that put cookies, the content type and the header parameters on one HTTP
// request.
#pragma once

#include "common/errors.h"
#include "model/cli_request.h"
#include "model/context.h"
#include "model/http_types.h"

namespace orvex::cli {

// Header parameters into req.Headers (an array header as one rendered
// value). A value holding a line break or another control character is
// refused (PARAM_INVALID_TYPE_VALUE_ERROR, [USE_ERROR]).
common::Result<void> buildHeader(model::Context& ctx, model::CLIRequest& req);
// Cookie parameters into req.Cookie as "name=value" entries ("****" in a dry
// run for a secret value).
common::Result<void> buildCookie(model::Context& ctx, model::CLIRequest& req);

// Adds every cookie of `cookies` to the request's one Cookie header.
void buildReqCookies(const common::InputParams& cookies, model::HttpRequest& httpReq);
// Content-Type: req.ContentType, or "application/json" when empty; nothing
// when a Content-Type header parameter is given.
void buildReqContentType(const model::CLIRequest& req, model::HttpRequest& httpReq);
// Adds every req.Headers entry under its canonical name ("****" in a dry run
// for a secret value); values are added, not replaced. The names of secret
// entries go to the request's secretHeaders.
void addHeaderParams(const model::CLIRequest& req, model::HttpRequest& httpReq);

}  // namespace orvex::cli
