/*
 * Lists objects over the signed URL that an authorization code gives access to, and prints them as
 * one result. RunShareLs obtains the access, checks the format and has listedPrefix settle the
 * prefix; listObjects then gathers all pages into a ListingView before printing. Two helpers shape
 * the requests: constructListObjectsUrl builds the base URL and pageSize splits the limit into
 * pages.
 */
#include "storagetool/commands/share/share_ls.h"

#include <fmt/format.h>

#include <atomic>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/hint.h"
#include "storagetool/framework/object_task.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/framework/listing_output.h"
#include "storagetool/framework/object_helpers.h"
#include "storagetool/framework/shared_options.h"
#include "storagetool/commands/share/share_command.h"
#include "storagetool/commands/share/share_options.h"
#include "storagetool/commands/share/share_settings.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "vltclient/url_parts.h"

namespace orvex::storagetool::commands::share {

using namespace framework;
namespace {

using framework::OptionSpec;
using framework::OptionType;

// One run of share-ls over its command and options (read once the words
// after the code are parsed).
struct ShareLsArgs {
  ShareArgs share;
  std::string prefix, format, marker, bytesFormat;
  bool shortForm = false, dir = false;
  // The option's default is 1000. Zero or a negative value means no limit, because pageSize then
  // never marks a page as the last.
  int64_t limit = 0;
};

// The prefix to list: -prefix, which must lie inside the authorized one,
// else the authorized one. Errors: a prefix outside it, a bad -bf.
common::Result<std::string> listedPrefix(const ShareLsArgs& args, const std::string& authorized) {
  std::string prefix = args.prefix;
  // With authorized prefix "docs/", -prefix=docs/a is taken and -prefix=doc is refused, as it
  // would reach beyond the authorized part. Without an authorized prefix, whatever was typed is
  // taken.
  if (prefix.empty()) {
    prefix = authorized;
  } else if (!authorized.empty() && !prefix.starts_with(authorized)) {
    return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::PrefixOutsidePrefix(prefix, authorized)));
  }
  const std::string& bytesFormat = args.bytesFormat;
  // Checked here although only the printing uses it, so that a bad value fails before any request
  // is sent.
  if (!bytesFormat.empty() && bytesFormat != "human-readable" && bytesFormat != "raw") {
    return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::InvalidBytesFormat(bytesFormat)));
  }
  return prefix;
}

// Collects the whole listing in memory and prints it at the end, so a listing that fails on a
// later page prints none of the objects gathered before.
common::Result<> listObjects(const ShareLsArgs& args, RunContext& ctx, const std::string& signedUrl,
                             const std::string& prefix) {
  const std::string common = constructListObjectsUrl(signedUrl, args.dir, prefix);
  // Atomic so that the hint can read the number while pages are still adding to it. The callback
  // holds a reference to this local, so the hint has to end before the function does.
  std::atomic<int64_t> received{0};
  assist::HintV2 hint;
  hint.MessageFunc = [&received] {
    const int64_t n = received.load();
    return fmt::format("Listing objects {}", n > 0 ? fmt::format("[{}]", n) : "");
  };
  hint.Start();

  ListingView view;
  int64_t remaining = args.limit;
  // Called for each page request; pageSize counts remaining down between the calls and sets
  // request.last on the one that uses up the limit.
  auto next = [&remaining] {
    PageRequest request;
    request.size = pageSize(remaining, request.last);
    return request;
  };
  auto onPage = [&](const vltclient::ListObjectsOutput& page, bool last) {
    if (view.bucket.empty()) view.bucket = page.Name;
    received += int64_t(page.Contents.size() + page.CommonPrefixes.size());
    view.folders.insert(view.folders.end(), page.CommonPrefixes.begin(), page.CommonPrefixes.end());
    // Keys that end with "/" are shown as folders, after the page's common prefixes, and the
    // second loop leaves them out of the objects.
    for (const vltclient::Content& c : page.Contents) {
      if (c.Key.ends_with("/")) view.folders.push_back(c.Key);
    }
    for (const vltclient::Content& c : page.Contents) {
      if (!c.Key.ends_with("/")) view.objects.push_back(c);
    }
    // A next marker is kept only when the limit stopped the listing and more keys remain; a
    // listing that ran to its end leaves it empty.
    if (page.IsTruncated && last) view.nextMarker = NextPageMarker(page);
    return true;
  };
  const std::optional<vltclient::Error> failure =
      listOverSignedUrl(*ctx.client, common, signedUrl, args.marker, next, onPage);
  // Ended before the failure is returned or the result printed, so the hint does not mix with
  // either.
  hint.End();
  if (failure) return common::Fail(ServiceFailure(common::ErrKind::Uncompleted, *failure));
  view.shortForm = args.shortForm;
  view.dir = args.dir;
  view.format = args.format;
  // This is the prefix as settled by listedPrefix; the "/" that constructListObjectsUrl may add
  // for -d is not in it.
  view.prefix = prefix;
  view.bytesFormat = args.bytesFormat;
  view.humanReadable = ctx.settings.humanReadableFormat;
  printListObjectsResult(ctx.console, view);
  return {};
}

// A failed access or an unknown format returns at once. After those checks, both a refused prefix
// and a failed listing are reported first and then followed by the authorized prefix.
common::Result<> RunShareLs(const ShareLsArgs& args, RunContext& ctx) {
  const std::vector<std::string>& words = args.share.codeAndPath.typed;
  if (words.empty()) {
    ctx.showHelp();
    return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::kInvalidArgs));
  }
  auto access = accessOf(args.share, words[0], shareSettings(), ctx);
  if (!access) return common::Fail(access.error());
  if (!args.format.empty() && args.format != "default") {
    return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::InvalidListingFormat(args.format)));
  }
  auto prefix = listedPrefix(args, access->authorizedPrefix);
  common::Result<> result = prefix ? listObjects(args, ctx, access->signedUrl, *prefix) : common::Fail(prefix.error());
  // The authorized prefix is told again after the listing or its failure.
  if (!result) result = common::Fail(ReportNow(ctx.console, result.error()));
  printAuthorizedPrefix(ctx.console, access->authorizedPrefix);
  return result;
}

const OptionSpec kPrefix{
    .name = "prefix",
    .type = OptionType::Text,
    .syntax = " [-prefix=xxx]",
    .help = {{"-prefix=xxx", "the prefix to list objects"}},
};
const OptionSpec kShort{
    .name = "s", .type = OptionType::Bool, .syntax = " [-s]", .help = {{"-s", "show results in brief mode"}}};
const OptionSpec kDir{.name = "d",
                      .type = OptionType::Bool,
                      .syntax = " [-d]",
                      .help = {{"-d", "list objects and sub-folders in the current folder"}}};
const OptionSpec kFormat{
    .name = "format",
    .type = OptionType::Text,
    .syntax = " [-format=default]",
    .help = {{"-format=default",
              "specifies that listing results are printed in the specified format, possible values are [default]."}},
};
const OptionSpec kMarker{.name = "marker",
                         .type = OptionType::Text,
                         .syntax = " [-marker=xxx]",
                         .help = {{"-marker=xxx", "the marker to list objects"}}};
const OptionSpec kBytesFormat{
    .name = "bf",
    .type = OptionType::Text,
    .syntax = " [-bf=xxx]",
    .help = {{"-bf=xxx", "the bytes format in results when listing objects, possible values are [human-readable|raw]"}},
};
// The syntax lines have always shown "-limit=1".
const OptionSpec kLimit{.name = "limit",
                        .type = OptionType::Int64,
                        .dflt = "1000",
                        .syntax = " [-limit=1]",
                        .help = {{"-limit=1000", "show results by limited number"}}};

// Shared by both syntaxes, which differ only in how the code is given. The spec's .options repeats
// the entries with their target fields, so the two have to be kept in step by hand.
const std::vector<const framework::OptionSpec*> kSyntaxOptions = {
    &kAccessCode, &kPrefix, &kShort, &kDir, &kFormat, &kMarker, &kBytesFormat, &kLimit, &framework::shared::kConfig,
    &framework::shared::kCredentials};

}  // namespace

std::string constructListObjectsUrl(const std::string& signedUrl, bool dir, const std::string& prefix) {
  std::string out = common::Join(constructCommonUrl(signedUrl, ""), "");
  std::string requested = prefix;
  if (dir) {
    out += fmt::format("{}={}&", "delimiter", "/");
    // With the delimiter, the prefix "docs" would return "docs/" as a single folder instead of
    // what lies in it. For -d and "docs" the parameters become the delimiter and then the escaped
    // "docs/"; an empty prefix stays empty and lists the top level.
    if (!requested.empty() && !requested.ends_with("/")) requested += "/";
  }
  if (!requested.empty()) out += fmt::format("{}={}&", "prefix", QueryEscape(requested));
  return out;
}

// Gives the size of the next page and reduces remaining for the call after it. A limit of 2500
// yields 1000, 1000 and then 500 with last set.
int64_t pageSize(int64_t& remaining, bool& last) {
  last = false;
  // Strictly greater, so a limit of exactly 1000 is one page marked as the last, and remaining
  // never drops to 0 here, which would read as no limit.
  if (remaining > 1000) {
    remaining -= 1000;
    return 1000;
  }
  if (remaining >= 1) {
    last = true;
    return remaining;
  }
  // Reached only when the limit was zero or negative from the start: full pages, with last left
  // false.
  return 1000;
}

// Each On(...) ties an option to the ShareLsArgs field it fills, while .words puts the code into
// codeAndPath, where RunShareLs reads it as the first word.
const framework::CommandSpec kShareLs{
    .word = "share-ls",
    .description = "list objects using authorization code and access code",
    .usage = {"authorization_code [options...]"},
    .summary = "list objects using authorization code and access code",
    .syntax = {{"Syntax 1:", {"authorization_code"}, kSyntaxOptions},
               {"Syntax 2:", {"file://authorization_code_file_url"}, kSyntaxOptions}},
    .options = ShareOptionsOf(&ShareLsArgs::share,
                              {&kAccessCode, On(kPrefix, &ShareLsArgs::prefix), On(kShort, &ShareLsArgs::shortForm),
                               On(kDir, &ShareLsArgs::dir), On(kFormat, &ShareLsArgs::format),
                               On(kMarker, &ShareLsArgs::marker), On(kBytesFormat, &ShareLsArgs::bytesFormat),
                               On(kLimit, &ShareLsArgs::limit), &framework::shared::kConfig,
                               &framework::shared::kCredentials}),
    .skipCheckAkSk = true,
    .words = WordsIn<&ShareLsArgs::share, &ShareArgs::codeAndPath>(1),
    .run = RunShareLs,
};

}  // namespace orvex::storagetool::commands::share
