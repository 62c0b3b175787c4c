/*
 * Prints the answer of a failed call and, while warnings are on, looks up its error code in the
 * error centre. The code is taken from the answer and turned into a query, one GET fetches the
 * known solutions, and the entries of the called service are shown as a table. When a step fails
 * or no entry fits, the user gets a link instead, whose ending is chosen at the point of failure.
 * A failed lookup is therefore never reported as an error of its own.
 */
#include "cli/error_center.h"

#include "common/build_settings.h"
#include "common/console.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "common/run_mode.h"
#include "common/typed_names.h"
#include "model/response_helpers.h"
#include "model/send_request.h"
#include "output/decoded_value.h"
#include "output/output.h"
#include "output/table_output.h"
#include "resource/request_urls.h"
#include "util/json_helpers.h"
#include "util/log.h"

namespace orvex::cli {
namespace {

// A failing call must not wait long for advice.
constexpr double kLookupTimeoutSeconds = 2;

// The link takes the product filter under another name than the lookup does:
// "?keyword=NotFound&product=QVM" becomes "?keyword=NotFound&productshort=QVM". A query without
// the filter comes back unchanged. The search resumes behind the inserted text.
std::string ProductQueryToLinkQuery(std::string query) {
  constexpr std::string_view from = "&product=";
  constexpr std::string_view to = "&productshort=";
  for (size_t at = query.find(from); at != std::string::npos; at = query.find(from, at + to.size())) {
    query.replace(at, from.size(), to);
  }
  return query;
}

// Tells the caller only that no table was printed; processFailedRespBodyAndErrInfo prints the link
// without showing this text.
common::CliErrorType NoSolution() { return common::CliErrorType{"no solutions found"}; }

}  // namespace

// Needs ctx.Command to be set. The answer is printed and logged before the lookup starts, so it is
// shown whatever the lookup does.
void processFailedRespBodyAndErrInfo(model::Context& ctx, const std::string& body) {
  model::Command& cmd = *ctx.Command;
  // Used when the command carries no output options.
  static const config::OutputInfo kRaw{.OutputFormat = "raw"};
  const output::OutputText out = output::GetOutputStr(cmd.Output ? *cmd.Output : kRaw, body);
  output::PrintOutputText(out, ctx.Write);
  util::CliLogError(out.text);
  if (!common::WarnMode) return;
  std::string suffix;
  if (!warnSolutionsFromErrCenter(model::GetErrInfo(body), cmd.Service, suffix)) {
    common::Warnln(common::GetMessageWithTwoParam("API_ERROR_CENTER_LINK_TIPS", build::consoleUrl, suffix));
  }
}

// Every failing return sets linkSuffix first; on success it is left as it was. The debug flag
// stays off after the return.
common::Result<void> warnSolutionsFromErrCenter(std::string_view code, std::string_view service,
                                                std::string& linkSuffix) {
  // The lookup's own traces would only bury the failed call's.
  common::DebugFlag = false;
  const std::string servicePage = "/" + std::string(service);
  // Without a code there is nothing to search for, so no request is made and the link leads to the
  // service's page.
  if (code.empty()) {
    linkSuffix = servicePage;
    return common::Fail(NoSolution());
  }
  std::string query = "?keyword=" + util::escape(code);
  if (needAddProductParamInRequest(service, code)) query += "&product=" + util::escape(service);
  errorSolutions found;
  if (auto r = getSolutionsFromErrCenter(query, service, found); !r) {
    linkSuffix = ProductQueryToLinkQuery(query);
    return r;
  }
  if (!found.filteredSolutions.empty()) {
    const config::OutputInfo info = getOutputInfoForErrorSolution(found.productShortName);
    output::Json rows = output::Json::array();
    for (const auto& entry : found.filteredSolutions) rows.push_back(entry);
    auto table = output::GetTableLines(info, rows);
    // The table is built before the heading is printed, so a failure here shows just the link and
    // no heading without a table.
    if (!table) {
      linkSuffix = ProductQueryToLinkQuery(query);
      return common::Fail(table.error());
    }
    common::Warnln(common::GetMessage("REQUEST_DIAGNOSIS_TIPS"));
    common::WarnWithOutLineWrap(*table);
    return {};
  }
  // No entries at all means that a search by this code would find nothing, so the service page is
  // linked. Entries that all belong to other services still make the search worth linking. The
  // count is also 0 when the answer had an unexpected shape.
  linkSuffix = found.totalSolutionLen == 0 ? servicePage : ProductQueryToLinkQuery(query);
  return common::Fail(NoSolution());
}

// For the service "QVM", the codes "qvm" and "NotFound" get the filter; "QVM.0001" is longer than
// the name and holds a dot, so it does not.
bool needAddProductParamInRequest(std::string_view service, std::string_view code) {
  if (service.empty()) return false;
  if (code.size() <= service.size() && common::EqualFold(service.substr(0, code.size()), code)) return true;
  return code.find('.') == std::string_view::npos;
}

// Only a failed request or unreadable JSON is an error. A readable answer without a usable list
// succeeds with no entries, and the caller then treats it as no solution.
common::Result<void> getSolutionsFromErrCenter(std::string_view query, std::string_view service,
                                               errorSolutions& out) {
  out = errorSolutions{};
  auto body = getSolsFromErrCenterRemote(query);
  if (!body) return common::Fail(body.error());
  // Read as every answer is: the same nesting limit and messages.
  auto decoded = output::DecodeJson(*body);
  if (!decoded) return common::Fail(common::CliErrorType{decoded.error()});
  parseErrorSolutions(out, *decoded, service);
  return {};
}

// The query must begin with "?" and be escaped already, since the paging parameters are appended
// to it with "&".
common::Result<std::string> getSolsFromErrCenterRemote(std::string_view query) {
  const std::string url = resource::ErrorCenterUrl + std::string(query) + "&offset=0&limit=10";
  auto req = model::NewHttpRequest("GET", url);
  if (!req) return common::Fail(req.error());
  util::CliLogError(url);
  auto resp = model::SendSimpleRequest(*req, kLookupTimeoutSeconds, kLookupTimeoutSeconds);
  if (!resp) return common::Fail(resp.error());
  return model::GetResponseBody(&*resp, false);
}

void parseErrorSolutions(errorSolutions& s, const nlohmann::ordered_json& decoded, std::string_view service) {
  const auto fail = [&](std::string_view cause) {
    util::CliLogError(common::Sprintf("Failed to obtain solutions from %s. Cause: %s", s.source, cause));
  };
  if (!decoded.is_object()) return fail("Response body is not a map.");
  auto list = decoded.find(s.solutionName);
  if (list == decoded.end()) {
    return fail(common::Sprintf("Response body does not contain '%s' field.", s.solutionName));
  }
  if (!list->is_array() || list->empty()) return fail("No solutions in response body.");
  // Counts every element, even those skipped below, so that the caller can tell an empty list from
  // one that holds nothing for this service.
  s.totalSolutionLen = list->size();
  for (const auto& entry : *list) {
    if (!entry.is_object()) continue;
    auto product = entry.find(s.productShortName);
    // An entry whose product is absent or not a string is skipped; get<std::string>() would throw
    // on another type.
    if (product == entry.end() || !product->is_string()) continue;
    if (common::EqualFold(product->get<std::string>(), service)) s.filteredSolutions.push_back(entry);
  }
}

config::OutputInfo getOutputInfoForErrorSolution(std::string_view productKey) {
  const std::pair<std::string, std::string_view> columns[] = {
      {common::GetMessage("ERROR_CENTER_TABLE_PRODUCT_NAME_TIPS"), productKey},
      {common::GetMessage("ERROR_CENTER_TABLE_ERROR_CODE_TIPS"), "error_code"},
      {common::GetMessage("ERROR_CENTER_TABLE_ERROR_MESSAGE_TIPS"), "error_message"},
      {common::GetMessage("ERROR_CENTER_TABLE_ERROR_DESCRIPTION_TIPS"), "error_description"},
      {common::GetMessage("ERROR_CENTER_TABLE_ERROR_ACTION_TIPS"), "error_solution"},
  };
  config::OutputInfo info;
  info.OutputFormat = "table";
  // This heading has no column in the expression below, so Fields is one longer than the list of
  // selected columns.
  info.Fields.push_back("No.");
  std::string expr = "[].{";
  for (size_t i = 0; i < std::size(columns); ++i) {
    info.Fields.push_back(columns[i].first);
    if (i) expr += ',';
    // The headings are quoted because they can contain spaces, as in "Product
    // Name":product_short_name. The same text is used in Fields and as the key, so the two must
    // stay equal.
    expr += '"';
    expr += columns[i].first;
    expr += "\":";
    expr += columns[i].second;
  }
  info.FilterExpression = expr + "}";
  return info;
}

}  // namespace orvex::cli
