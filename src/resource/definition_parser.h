// Turns one API document (swagger 2 or OpenAPI 3, as the metadata service
// serves it) into an ApiDefinition: the request template, the description and
// the flat parameter list in which every value the user can give, however deep
// it sits in a body, is one InnerParam with a dotted name.
#pragma once

#include <string_view>

#include "common/errors.h"
#include "resource/doc_tree.h"
#include "resource/metadata_records.h"

namespace orvex::resource {

// Decodes the bytes and parses the document. Errors: API_DETAILS_GET_FAILED_ERROR
// with the decoder's text, [APIE_ERROR], for bytes that are not JSON; else the
// parser's errors ([OPENAPI_ERROR]; the invalid-position error untagged).
common::Result<ApiDefinition> parseApiDetailsData(std::string_view bytes);

// An OpenAPI 3 document: its top-level "version" is a text whose part before
// the first "." is exactly "3".
bool isOpenApiV3(const DocNode& doc);

// The parser that isOpenApiV3 picks. The parse writes resolved references
// into the tree; it is not used afterwards.
common::Result<ApiDefinition> getApiDefinition(DocTree& tree);
common::Result<ApiDefinition> parseAndReturnApiDefinitionV2(DocTree& tree);
common::Result<ApiDefinition> parseAndReturnApiDefinitionV3(DocTree& tree);

}  // namespace orvex::resource
