#include "system/template_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>

#include "common/build_settings.h"
#include "common/console.h"
#include "common/messages.h"
#include "config/output_info.h"
#include "config/request_timeouts.h"
#include "model/context.h"
#include "model/response_helpers.h"
#include "model/send_request.h"
#include "output/output.h"
#include "resource/request_urls.h"
#include "system/builtin_usage.h"
#include "system/builtin_usage_checks.h"
#include "system/meta_command_prelude.h"
#include "util/files.h"
#include "util/json_helpers.h"
#include "util/json_indent.h"
#include "util/log.h"
#include "util/paths.h"

namespace orvex::system {

namespace {

using common::CliErrorType;
using common::ErrTag;
using common::Fail;
using Json = nlohmann::json;

CliErrorType listError(std::string_view cause, ErrTag tag) {
  return CliErrorType{common::GetMessageWithOneParam("TEMPLATE_LIST_ERROR", cause), tag};
}
CliErrorType malformed() { return CliErrorType{common::GetMessage("TEMPLATE_LIST_OPENAPI_ERROR"), ErrTag::OpenApi}; }
CliErrorType downloadError(std::string_view cause, ErrTag tag) {
  return CliErrorType{common::GetMessageWithOneParam("TEMPLATE_DOWNLOAD_ERROR", cause), tag};
}
CliErrorType pathError() { return CliErrorType{common::GetMessage("TEMPLATE_DOWNLOAD_PATH_ERROR"), ErrTag::Use}; }

common::Result<std::vector<Json>> getTemplateListFromRemote() {
  std::string url = TemplateListUrl();
  common::CLIDebug("List template URL is " + url);
  auto req = model::NewHttpRequest("GET", url);
  if (!req) return Fail(listError(req.error().errMessage, ErrTag::Cli));
  const auto& t = config::requestTimeouts();
  auto resp = model::SendSimpleRequest(*req, t.readTimeoutSeconds, t.connectTimeoutSeconds);
  if (!resp) return Fail(listError(resp.error().errMessage, ErrTag::OpenApi));
  auto answer = model::GetResponseBodyMap(&*resp);
  if (!answer) return Fail(listError(answer.error().errMessage, ErrTag::Cli));
  return parseTemplateListBody(*answer);
}

std::string textForm(const Json& v) {
  auto text = util::InterfaceToString("codesamples_id", v);
  return text ? *text : v.dump();
}

// Only the last element of a title names the file, so it stays in the folder.
std::string lastPathElement(const std::string& title) {
  size_t p = title.find_last_of("/\\");
  return p == std::string::npos ? title : title.substr(p + 1);
}

common::Result<void> getTemplateZipFromRemote(const std::string& id, const std::string& path) {
  std::string url = TemplateDownloadUrl();
  for (size_t p = url.find("{template_id}"); p != std::string::npos; p = url.find("{template_id}", p + id.size())) {
    url.replace(p, std::string_view("{template_id}").size(), id);
  }
  common::CLIDebug("Template download URL: " + url);
  auto req = model::NewHttpRequest("GET", url);
  if (!req) return Fail(downloadError(req.error().errMessage, ErrTag::Cli));
  const auto& t = config::requestTimeouts();
  auto resp = model::SendSimpleRequest(*req, t.readTimeoutSeconds, t.connectTimeoutSeconds);
  if (!resp) return Fail(downloadError(resp.error().errMessage, ErrTag::OpenApi));
  auto body = model::GetResponseBody(&*resp, true);
  if (!body) return Fail(downloadError(body.error().errMessage, ErrTag::OpenApi));
  if (auto w = util::WriteFileAtomic(path, *body, 0600); !w) {
    return Fail(downloadError(common::GetMessageWithTwoParam("WRITE_FILE_ERROR", path, w.error().errMessage), ErrTag::Use));
  }
  return {};
}

void templatesTableOutput(const common::InputParams& params, const std::string& json) {
  config::OutputInfo info;
  info.OutputFormat = "raw";
  info.TableColsKey = "cli-output-cols";
  info.TableRowsKey = "cli-output-rows";
  info.JsonFilterKey = "cli-json-filter";
  if (auto r = config::CheckAndSetOutputParams(info, params); !r) {
    common::Errorln(r.error());
    return;
  }
  if (info.OutputFormat == "table" && (info.FilterExpression == "templates" || info.FilterExpression == "templates[]") &&
      info.Fields.empty()) {
    info.Fields = {"id", "title", "description", "detail_url"};
  }
  if (auto shown = output::ProcessOutput(json, info, nullptr); !shown) common::Errorln(shown.error());
}

}  // namespace

std::string TemplateListUrl() {
  return std::string(build::codeSampleUrl) + "/v1/code-samples?product_short=Orvex%20CLI,Parvex";
}

std::string TemplateDownloadUrl() {
  return std::string(build::codeSampleUrl) + "/v1/templates/{template_id}/zip/download";
}

common::Result<std::vector<Json>> parseTemplateListBody(const Json& answer) {
  auto body = answer.find("response_body");
  if (body == answer.end()) {
    common::CLIDebug("Response body does not contain 'response_body'.");
    return Fail(malformed());
  }
  if (!body->is_object()) {
    common::CLIDebug("The value of 'response_body' in the response is not a map.");
    return Fail(malformed());
  }
  std::vector<Json> items;
  for (const auto& [name, list] : body->items()) {
    if (!list.is_array()) {
      common::CLIDebug(common::Sprintf("The value of '%s' in the response is not an array.", name));
      return Fail(malformed());
    }
    for (const auto& item : list) items.push_back(item);
  }
  if (items.empty()) return Fail(CliErrorType{common::GetMessage("NO_PUBLISHED_TEMPLATE_TIPS"), ErrTag::Use});
  return items;
}

common::Result<std::string> assembleTemplateAttribute(const std::vector<Json>& items) {
  nlohmann::ordered_json templates = nlohmann::ordered_json::array();
  for (const auto& item : items) {
    if (!item.is_object()) {
      common::CLIDebug("The value of 'Orvex CLI' element in the response is not a map.");
      return Fail(malformed());
    }
    for (const char* key : {"codesamples_id", "codesamples_title", "codesamples_description"}) {
      if (!item.contains(key)) {
        common::CLIDebug(common::Sprintf("Response body does not contain '%s'.", key));
        return Fail(malformed());
      }
    }
    nlohmann::ordered_json t = nlohmann::ordered_json::object();
    t["id"] = item.at("codesamples_id");
    t["detail_url"] = std::string(build::codeSamplePageUrl) + textForm(item.at("codesamples_id"));
    t["title"] = item.at("codesamples_title");
    t["description"] = item.at("codesamples_description");
    templates.push_back(std::move(t));
  }
  nlohmann::ordered_json record = nlohmann::ordered_json::object();
  record["count"] = templates.size();
  record["templates"] = std::move(templates);
  // Titles and descriptions are outside text: halving their backslashes (as
  // the display encoder does) would change them or break the JSON, so the
  // record is encoded exactly.
  auto compact = util::EncodeJson(record);
  if (!compact) return Fail(listError(compact.error().errMessage, ErrTag::Cli));
  auto text = util::IndentJson(*compact, "", "\t");
  if (!text) return Fail(listError(text.error(), ErrTag::Cli));
  return std::move(*text);
}

common::Result<std::string> parseSamples(const std::vector<Json>& items, const std::string& id) {
  if (items.empty()) return Fail(CliErrorType{common::GetMessage("NO_PUBLISHED_TEMPLATE_TIPS"), ErrTag::Use});
  for (const auto& item : items) {
    if (!item.is_object()) {
      common::CLIDebug("The value of 'Orvex CLI' element in the response is not a map.");
      return Fail(malformed());
    }
    auto sid = item.find("codesamples_id");
    if (sid == item.end() || !sid->is_string() || sid->get<std::string>() != id) continue;
    auto title = item.find("codesamples_title");
    if (title == item.end()) {
      common::CLIDebug("Response body does not contain 'codesamples_title'.");
      return Fail(malformed());
    }
    if (!title->is_string()) {
      common::CLIDebug("The value of 'codesamples_title' in the response is not a string.");
      return Fail(malformed());
    }
    return title->get<std::string>();
  }
  return Fail(CliErrorType{common::GetMessage("TEMPLATE_NOT_EXIST_ERROR"), ErrTag::Use});
}

common::Result<std::string> checkInputPath(std::string path) {
  if (path.ends_with('"')) path.pop_back();
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec || path.empty()) {
    common::CLIDebug("Failed to get absolute path of " + path);
    return Fail(pathError());
  }
  std::string folder = util::CleanPath(absolute.string());
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) {
    std::error_code why = util::LastErrno();
    if (why != std::errc::no_such_file_or_directory) return Fail(CliErrorType{why.message(), ErrTag::Use});
    if (auto r = util::MakeDirIfNotExist({folder}); !r) return Fail(common::UseTagError(r.error()));
    return folder;
  }
  if (!S_ISDIR(st.st_mode)) {
    common::CLIDebug(common::Sprintf("Input download path %s is not a directory.", folder));
    return Fail(pathError());
  }
  return folder;
}

common::Result<void> templateList(const common::InputParams& params) {
  auto items = getTemplateListFromRemote();
  if (!items) return Fail(items.error());
  auto json = assembleTemplateAttribute(*items);
  if (!json) return Fail(json.error());
  templatesTableOutput(params, *json);
  return {};
}

common::Result<void> templateDownload(const common::InputParams& params) {
  auto idParam = params.find("template-id");
  if (idParam == params.end() || !idParam->second) {
    return Fail(CliErrorType{common::GetMessageWithOneParam("PARAM_REQUIRED_MISSING_ERROR", "template-id"), ErrTag::Use});
  }
  const std::string id = idParam->second->Value;
  auto items = getTemplateListFromRemote();
  if (!items) return Fail(items.error());
  auto title = parseSamples(*items, id);
  if (!title) return Fail(title.error());

  std::string folder;
  if (auto p = params.find("download-path"); p != params.end() && p->second) {
    auto checked = checkInputPath(p->second->Value);
    if (!checked) return Fail(downloadError(checked.error().errMessage, ErrTag::Use));
    folder = *checked;
  }
  auto path = util::GetDownloadPath(folder, lastPathElement(*title), ".zip");
  if (!path) return Fail(downloadError(common::GetMessage("TEMPLATE_DOWNLOAD_PATH_ERROR"), ErrTag::Use));
  if (path->empty()) {
    common::Infoln(common::GetMessage("FILE_DOWNLOAD_CANCELED_TIPS"));
    return {};
  }
  if (auto r = getTemplateZipFromRemote(id, *path); !r) return r;
  common::Infoln(common::GetMessageWithOneParam("TEMPLATE_DOWNLOAD_SUCCESS_TIPS", *path));
  return {};
}

void DoTemplate(model::Context& ctx) {
  if (!ctx.Command) return;
  model::Command& cmd = *ctx.Command;
  std::ostream& w = ctx.Write ? *ctx.Write : std::cout;
  if (resource::MetadataStation() != "cn") {
    common::Errorln(CliErrorType{common::GetMessageWithOneParam("SERVICE_INVALID_ERROR", cmd.Service), ErrTag::Use});
    common::WriteText(nullptr, "\n");
    common::Infoln(common::GetMessageWithThreeParam("CLI_HELP_TIPS", util::CliName, util::ProductName, util::CliName));
    return;
  }
  if (!PrepareOperation(ctx, w, operationsOf("template"), &templateHelp, &templateOperationHelp)) return;
  auto r = cmd.Operation == "list" ? templateList(ctx.InputParams) : templateDownload(ctx.InputParams);
  if (!r) common::Errorln(r.error());
}

}  // namespace orvex::system
