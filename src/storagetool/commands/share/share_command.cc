/*
 * Opens an authorization code and lists objects through the signed URL it holds. accessOf checks
 * the words after the code, obtains the access code, decodes and prints the prefix found in the
 * URL's query; prepareShareOptions turns the parsed options into a transfer plan, which
 * printShareBanner shows. Both accessOf and prepareShareOptions need a ShareArgs already filled by
 * parsing, for which ShareSlot ties each option to its member. listOverSignedUrl depends on none
 * of this: it takes URLs and lets two callbacks decide page size and end.
 */
#include "storagetool/commands/share/share_command.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/listing_markers.h"
#include "storagetool/assist/text.h"
#include "storagetool/framework/object_task.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/command_line_checks.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/object_helpers.h"
#include "storagetool/commands/share/share_code.h"
#include "storagetool/commands/share/share_options.h"
#include "vltclient/url_parts.h"

namespace orvex::storagetool::commands::share {

using namespace framework;

// Names and values are unescaped, so "prefix=docs%2F" gives "docs/". A name without "=" counts as
// an empty value, which a caller cannot tell from a missing parameter.
std::string queryValue(std::string_view url, std::string_view name) {
  const size_t q = url.find('?');
  if (q == std::string_view::npos) return "";
  std::string_view query = url.substr(q + 1);
  // A fragment is not part of the query; without a "#" the npos length keeps the whole text.
  query = query.substr(0, query.find('#'));
  for (std::string_view pair : common::Split(query, '&')) {
    const size_t eq = pair.find('=');
    if (QueryUnescape(pair.substr(0, eq)) != name) continue;
    return eq == std::string_view::npos ? "" : QueryUnescape(pair.substr(eq + 1));
  }
  return "";
}

// Sends one request per turn of the loop. The final "&" of `commonUrl` is required, since the
// marker and size pairs are appended straight to it.
std::optional<vltclient::Error> listOverSignedUrl(
    vltclient::VltClient& client, const std::string& commonUrl, const std::string& signedUrl, std::string marker,
    const std::function<PageRequest()>& next,
    const std::function<bool(const vltclient::ListObjectsOutput& page, bool last)>& onPage) {
  vltclient::HeaderMap headers;
  // The Host header follows the signed URL and not `commonUrl`; if the signed URL does not parse,
  // no header is set.
  if (auto parts = vltclient::ParseUrl(signedUrl)) headers["Host"] = {parts->hostPort};
  // Seeded with the start marker, because that one is sent without passing through advance().
  assist::ListingMarkers markers(marker);
  while (true) {
    // Called exactly once per request and before it is sent, so a caller can count pages in it.
    const PageRequest request = next();
    std::string url = commonUrl;
    if (!marker.empty()) url += fmt::format("{}={}&", "marker", QueryEscape(marker));
    url += fmt::format("{}={}", "max-keys", request.size);
    auto page = client.ListObjectsWithSignedUrl(url, headers);
    if (!page) return page.error();
    // `onPage` sees empty pages and the last page too. Its false ends the listing without an
    // error, even if the page names no way on.
    if (!onPage(*page, request.last) || !page->IsTruncated) return std::nullopt;
    // A truncated page without a next marker goes on after its last entry;
    // one that names no way on, or a marker sent before, would ask for the
    // same pages for ever, also from the last page shown.
    const std::string following = NextPageMarker(*page);
    // The error names the marker just sent, not the repeated one: after the next markers a, b, a
    // it says b. So `marker` may only change after this check.
    if (!markers.advance(following)) return vltclient::Error::Client(assist::markerRepeatedText(page->Name, marker));
    if (request.last) return std::nullopt;
    marker = following;
  }
}

// The prefix is text out of the decoded code and may hold unexpected characters, hence
// TerminalText before it reaches the console.
void printAuthorizedPrefix(Console& console, const std::string& prefix) {
  if (prefix.empty()) {
    console.line("The authorized prefix is empty, all the content of bucket can be accessed");
  } else {
    console.line(fmt::format("The authorized prefix is [{}]", assist::TerminalText(prefix)));
  }
  console.line("");
}

namespace {

using Slot = OptionTarget (*)(ShareArgs&);

// Every share option and the member it fills.
constexpr std::pair<const OptionSpec*, Slot> kSlots[] = {
    {&kAccessCode, [](ShareArgs& a) -> OptionTarget { return &a.accessCode; }},
    {&kDryRun, [](ShareArgs& a) -> OptionTarget { return &a.transfer.dryRun; }},
    {&kUpdate, [](ShareArgs& a) -> OptionTarget { return &a.transfer.update; }},
    {&kVerifyLength, [](ShareArgs& a) -> OptionTarget { return &a.transfer.verifyLength; }},
    {&kVerifyMd5, [](ShareArgs& a) -> OptionTarget { return &a.transfer.verifyMd5; }},
    {&kParallel, [](ShareArgs& a) -> OptionTarget { return &a.transfer.parallel; }},
    {&kPartSize, [](ShareArgs& a) -> OptionTarget { return &a.transfer.partSize; }},
    {&kThreshold, [](ShareArgs& a) -> OptionTarget { return &a.transfer.threshold; }},
    {&kCheckpointDir, [](ShareArgs& a) -> OptionTarget { return &a.transfer.checkpointDir; }},
    {&kTempFileDir, [](ShareArgs& a) -> OptionTarget { return &a.transfer.tempFileDir; }},
    {&kRecursive, [](ShareArgs& a) -> OptionTarget { return &a.batch.recursive; }},
    {&kForce, [](ShareArgs& a) -> OptionTarget { return &a.batch.force; }},
    {&kJobs, [](ShareArgs& a) -> OptionTarget { return &a.batch.jobs; }},
    {&kForceRecord, [](ShareArgs& a) -> OptionTarget { return &a.reports.forceRecord; }},
    {&kOutputDir, [](ShareArgs& a) -> OptionTarget { return &a.reports.outDir; }},
    {&kInclude, [](ShareArgs& a) -> OptionTarget { return &a.filters.includes; }},
    {&kExclude, [](ShareArgs& a) -> OptionTarget { return &a.filters.excludes; }},
    {&kTimeRange, [](ShareArgs& a) -> OptionTarget { return &a.filters.timeRange; }},
    {&kMatchFolder, [](ShareArgs& a) -> OptionTarget { return &a.matchFolder; }},
    {&kFlat, [](ShareArgs& a) -> OptionTarget { return &a.flat; }},
};

}  // namespace

// Matches by the address of the spec, not by its name, so a copy of a spec finds no slot. A new
// share option needs an entry in kSlots, or null comes back for it.
Slot ShareSlot(const OptionSpec& option) {
  for (const auto& [spec, slot] : kSlots) {
    if (spec == &option) return slot;
  }
  return nullptr;
}

// The order shows to the user: faulty options are refused before the prompt, and the prefix is
// printed only once the code has given a URL that parses.
common::Result<Access> accessOf(const ShareArgs& args, const std::string& code, const ShareSettings& settings,
                                RunContext& ctx) {
  // Gives the helpers' errors the InvalidArgs kind and keeps their text.
  auto refused = [](const common::CliErrorType& e) {
    return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, e));
  };
  if (auto r = CheckedRest(args.codeAndPath, ctx); !r) return refused(r.error());
  std::string accessCode = args.accessCode;
  // An access code typed as empty counts as not given and leads to the prompt as well.
  if (accessCode.empty()) {
    auto typed = ctx.console.ask("Please input your access code:");
    if (!typed) return refused(typed.error());
    accessCode = *typed;
  }
  auto url = checkAuthorizationAndAccess(code, accessCode, settings);
  if (!url) return refused(url.error());
  // The decoded text must be a URL the requests can go to.
  if (!vltclient::ParseUrl(*url)) {
    return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::kInvalidCodeOrAccess));
  }
  // A URL without a "prefix" parameter gives an empty prefix, which is then announced as access to
  // the whole bucket.
  Access access{*url, queryValue(*url, "prefix")};
  printAuthorizedPrefix(ctx.console, access.authorizedPrefix);
  return access;
}

common::Result<PreparedShare> prepareShareOptions(const ShareArgs& args, const RunSettings& settings) {
  // A share sends no payer and names its keys as they are.
  return planTransfer(args.transfer, {.jobs = args.batch.jobs, .filters = &args.filters}, settings);
}

// Unpacks the named flags into four neighbouring bool arguments. The compiler cannot tell these
// apart, so their order has to follow printRunBanner exactly.
void printShareBanner(Console& console, const PreparedShare& prepared, const ShareArgs& args, const RunReports& reports,
                      BannerParts parts) {
  printRunBanner(console, prepared, args.filters, reports, parts.outputDir, parts.verify, parts.arcDir, parts.tempFileDir);
}

}  // namespace orvex::storagetool::commands::share
