// The request body of a service call: the JSON input's body, or a tree built
// from the typed body parameters and encoded as compact JSON or XML.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/errors.h"
#include "common/param_model.h"
#include "model/cli_request.h"
#include "model/context.h"

namespace orvex::cli {

// Sets req.Body: the JSON input's body as compact JSON (whatever the content
// type), else, for an API with body parameters, the tree of BodyParams as
// compact JSON ("{}" when none was typed) or, when ContentType holds
// "application/xml", as XML. Text values reach the server exactly as typed.
// In a dry run secret values are "****".
common::Result<void> buildRequestBody(model::Context& ctx, model::CLIRequest& req);

// The tree of the body parameters (null when none), entries placed in
// ParamNames order.
common::Result<nlohmann::json> buildBody(const common::InputParams& bodyParams);

// Places one entry at depth `depth` into `current` (null: absent).
common::Result<nlohmann::json> buildReqBody(nlohmann::json current, const common::InputParam& entry, size_t depth);

// The zero-based index of the typed index text `s` at `depth`.
common::Result<size_t> getArrayIndex(const common::InputParam& entry, std::string_view s, size_t depth);

// The typed leaf value of an entry ("****" in a dry run for a secret one).
common::Result<nlohmann::json> assignReqBodyValue(const common::InputParam& entry);

// A decimal array index typed from 1: PARAM_ARRAY_INDEX_INVALID_ERROR,
// PARAM_ARRAY_INDEX_0_ERROR, [USE_ERROR].
common::Result<size_t> getAndCheckArrayIdx(std::string_view name, std::string_view index);

// The data one host attempt sends: "" for no body; the plain error
// "invalid request data" for a body of an unknown kind.
common::Result<std::string> formatRequestData(const model::RequestBody& body);

// The JSON input body with the values of password-format body parameters and
// "custom." texts replaced by "****" (what a dry run shows).
nlohmann::json MaskJsonInputBody(const nlohmann::json& body, const std::vector<common::InnerParam>& params);

}  // namespace orvex::cli
