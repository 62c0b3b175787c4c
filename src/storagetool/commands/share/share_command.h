// The base of share-ls, share-cp and download: a transfer command with the
// access code, which turns an authorization code into its signed URL.
#pragma once

#include <string>
#include <vector>

#include "common/errors.h"
#include "storagetool/framework/declaration.h"
#include "storagetool/framework/object_batch.h"
#include "storagetool/framework/object_filter.h"
#include "storagetool/framework/run_context.h"
#include "storagetool/framework/run_reports.h"
#include "storagetool/framework/transfer_plan.h"
#include "storagetool/commands/share/share_settings.h"
#include "vltclient/client.h"

namespace orvex::storagetool::commands::share {

// The first value of query parameter `name` of `url`, unescaped; empty
// when the URL has none.
std::string queryValue(std::string_view url, std::string_view name);

// "The authorized prefix is [%s]" (or the line for an empty prefix), then
// an empty line.
void printAuthorizedPrefix(framework::Console& console, const std::string& prefix);

// One page request of a signed listing: its size and whether it is the last
// one the caller wants.
struct PageRequest {
  int64_t size = 1000;
  bool last = false;
};
// The pages of a listing over a signed URL through `client`: `commonUrl` (constructCommonUrl
// and the listing parameters, each pair ending in "&"), then "marker=%s&"
// and "max-keys=%d". Goes on after each truncated page from its next
// marker, or its last entry when it names none; stops when a page is not truncated, is the last one asked for,
// gives no marker, or `onPage` answers false. Error: the failed request's,
// or a page that names a marker sent before.
std::optional<vltclient::Error> listOverSignedUrl(
    vltclient::VltClient& client, const std::string& commonUrl, const std::string& signedUrl, std::string marker,
    const std::function<PageRequest()>& next,
    const std::function<bool(const vltclient::ListObjectsOutput& page, bool last)>& onPage);

// The options share-ls, share-cp and download share: the access code, the
// download options parsed into the values the engines take, the batch,
// report and filter options.
struct ShareArgs {
  // The share code (download: the resource URL), share-cp's and download's
  // local path, then the options typed after them.
  framework::LineWords codeAndPath;
  std::string accessCode;             // -ac
  framework::TransferOptions transfer;  // -dryRun, -u, -vlength, -vmd5, -p, -ps, -threshold, -cpd, -tempFileDir
  framework::BatchArgs batch;           // -r, -f, -j
  framework::ReportArgs reports;        // -fr, -o
  framework::FilterArgs filters;        // -include, -exclude, -timeRange
  bool matchFolder = false, flat = false;
};

// The member of ShareArgs the share option `option` (one of
// share_options.h) fills; null for an option of the command's own.
framework::OptionTarget (*ShareSlot(const framework::OptionSpec& option))(ShareArgs&);

// The option list of a share command whose arguments hold the group at
// `group`: `shown`, each share option among them bound to its member.
template <typename Args>
std::vector<framework::DeclaredOption> ShareOptionsOf(ShareArgs Args::*group,
                                                    const std::vector<framework::DeclaredOption>& shown) {
  return framework::BoundInto(group, &ShareSlot, shown);
}

// What an authorization code opens: its signed URL and the prefix it is
// limited to.
struct Access {
  std::string signedUrl;
  std::string authorizedPrefix;
};
// Checks the options behind the code, asks for a missing access code,
// decodes the code (version 1 under `settings`) and prints the authorized
// prefix. Errors, carrying their text: the refusal of the options, the
// prompt's, the decoder's, "Invalid authorization code or access code".
common::Result<Access> accessOf(const ShareArgs& args, const std::string& code, const ShareSettings& settings,
                                framework::RunContext& ctx);

// The download plan of a run once resolved: -p, -ps, -threshold, -j, the
// filters and the folders.
using PreparedShare = framework::TransferPlan;
// Error: the plan's first refusal, carrying its text.
common::Result<PreparedShare> prepareShareOptions(const ShareArgs& args, const framework::RunSettings& settings);

// The parameter banner of a run.
struct BannerParts {
  bool outputDir = false, verify = false, arcDir = false, tempFileDir = false;
};
void printShareBanner(framework::Console& console, const PreparedShare& prepared, const ShareArgs& args,
                      const framework::RunReports& reports, BannerParts parts);

}  // namespace orvex::storagetool::commands::share
