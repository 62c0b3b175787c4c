#include "storagetool/commands/share/share_command.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/listing_markers.h"
#include "storagetool/assist/text.h"
#include "storagetool/command/batch_object.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/declared_recursive.h"
#include "storagetool/command/object_helpers.h"
#include "storagetool/commands/share/share_code.h"
#include "vltclient/url_parts.h"

namespace orvex::storagetool::commands::share {

using namespace command;

std::string queryValue(std::string_view url, std::string_view name) {
  const size_t q = url.find('?');
  if (q == std::string_view::npos) return "";
  std::string_view query = url.substr(q + 1);
  query = query.substr(0, query.find('#'));
  for (std::string_view pair : common::Split(query, '&')) {
    const size_t eq = pair.find('=');
    if (QueryUnescape(pair.substr(0, eq)) != name) continue;
    return eq == std::string_view::npos ? "" : QueryUnescape(pair.substr(eq + 1));
  }
  return "";
}

std::optional<vltclient::Error> listOverSignedUrl(
    const std::string& commonUrl, const std::string& signedUrl, std::string marker,
    const std::function<PageRequest()>& next,
    const std::function<bool(const vltclient::ListObjectsOutput& page, bool last)>& onPage) {
  vltclient::HeaderMap headers;
  if (auto parts = vltclient::ParseUrl(signedUrl)) headers["Host"] = {parts->hostPort};
  assist::ListingMarkers markers(marker);
  while (true) {
    const PageRequest request = next();
    std::string url = commonUrl;
    if (!marker.empty()) url += fmt::format("{}={}&", "marker", QueryEscape(marker));
    url += fmt::format("{}={}", "max-keys", request.size);
    auto page = vltClient()->ListObjectsWithSignedUrl(url, headers);
    if (!page) return page.error();
    if (!onPage(*page, request.last) || !page->IsTruncated) return std::nullopt;
    // A truncated page without a next marker goes on after its last entry;
    // one that names no way on, or a marker sent before, would ask for the
    // same pages for ever, also from the last page shown.
    const std::string following = NextPageMarker(*page);
    if (!markers.advance(following)) return vltclient::Error::Client(assist::markerRepeatedText(page->Name, marker));
    if (request.last) return std::nullopt;
    marker = following;
  }
}

void printAuthorizedPrefix(const std::string& prefix) {
  if (prefix.empty()) {
    printLine("The authorized prefix is empty, all the content of bucket can be accessed");
  } else {
    printLine(fmt::format("The authorized prefix is [{}]", assist::TerminalText(prefix)));
  }
  printLine("");
}

void ShareCommand::bindOptions(OptionValues& values) {
  values.Bind("ac", &accessCode);
  BindParallelOptions(*this, values);
}

common::Result<ShareCommand::Access> ShareCommand::prepareAccessUrl(const std::string& code,
                                                                    const std::vector<std::string>& args) {
  if (auto r = checkArgs(args); !r) return common::Fail(r.error());
  if (accessCode.empty()) {
    auto typed = getUserInput("Please input your access code:");
    if (!typed) return common::Fail(typed.error());
    accessCode = *typed;
  }
  auto url = checkAuthorizationAndAccess(code, accessCode);
  if (!url) return common::Fail(url.error());
  // The decoded text must be a URL the requests can go to.
  if (!vltclient::ParseUrl(*url)) {
    return common::Fail(common::CliErrorType{"Invalid authorization code or access code"});
  }
  Access access{*url, queryValue(*url, "prefix")};
  printAuthorizedPrefix(access.authorizedPrefix);
  return access;
}

}  // namespace orvex::storagetool::commands::share
