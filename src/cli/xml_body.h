// The XML form of a request body tree: root "ApiRequestBodyMap" for an object,
// "ApiRequestBodyItem" for a list; one tab per level, no declaration.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "common/errors.h"

namespace orvex::cli {

// An object or list tree as XML; anything else fails with
// XML_REQUEST_BODY_PARSE_UNKNOW_BODY_TYPE_ERROR [CLI_ERROR]. An empty object
// or list writes nothing at all.
common::Result<std::string> EncodeXmlBody(const nlohmann::json& tree);

}  // namespace orvex::cli
