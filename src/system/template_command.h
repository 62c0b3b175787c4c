// The `template` command (edition "cn" only): `template list` prints the
// published code templates, `template download --template-id=<id>
// [--download-path=<folder>]` saves one template's zip archive.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/errors.h"
#include "common/param_model.h"

namespace orvex::model {
struct Context;
}

namespace orvex::system {

// Handler of the built-in command word "template"; prints everything itself.
void DoTemplate(model::Context& ctx);

// The service addresses (made from the build settings).
std::string TemplateListUrl();
std::string TemplateDownloadUrl();

common::Result<void> templateList(const common::InputParams& params);
common::Result<void> templateDownload(const common::InputParams& params);

// The template items of a list answer: every array under "response_body"
// joined. Errors: TEMPLATE_LIST_OPENAPI_ERROR [OPENAPI_ERROR] for a malformed
// answer, NO_PUBLISHED_TEMPLATE_TIPS [USE_ERROR] for no item.
common::Result<std::vector<nlohmann::json>> parseTemplateListBody(const nlohmann::json& answer);
// The list output record {"count", "templates": [{"id", "detail_url",
// "title", "description"}]} as tab-indented JSON text.
common::Result<std::string> assembleTemplateAttribute(const std::vector<nlohmann::json>& items);
// The title of the item whose "codesamples_id" is the text `id`. Errors:
// NO_PUBLISHED_TEMPLATE_TIPS, TEMPLATE_LIST_OPENAPI_ERROR, TEMPLATE_NOT_EXIST_ERROR.
common::Result<std::string> parseSamples(const std::vector<nlohmann::json>& items, const std::string& id);
// The folder of "download-path" made absolute and created when missing (""
// without the option). Errors: TEMPLATE_DOWNLOAD_PATH_ERROR, MAKE_DIR_ERROR,
// all [USE_ERROR].
common::Result<std::string> checkInputPath(std::string path);

}  // namespace orvex::system
