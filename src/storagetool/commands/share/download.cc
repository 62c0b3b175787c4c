#include "storagetool/commands/share/download.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/uuid.h"
#include "storagetool/framework/command_line_checks.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/shared_options.h"
#include "storagetool/commands/share/object_download.h"
#include "storagetool/commands/share/share_command.h"
#include "storagetool/commands/share/share_options.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "vltclient/encoding.h"
#include "vltclient/url_parts.h"

namespace orvex::storagetool::commands::share {

using namespace framework;
namespace {

struct Target {
  std::string url, key, typed, absolute;
};

// The resource URL, the key it names and the local path typed. Errors,
// carrying their text: too few words (after the help page), a URL that does
// not parse, the refusal of the options after the words.
common::Result<Target> checkTarget(const ShareArgs& args, RunContext& ctx) {
  const std::vector<std::string>& words = args.codeAndPath.typed;
  if (words.size() < 2) {
    ctx.showHelp();
    return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::kInvalidArgs));
  }
  Target t{words[0], "", words[1], ""};
  auto invalidUrl = [&] {
    const common::CliErrorType invalid{texts::InvalidResourceUrl(t.url)};
    return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, invalid));
  };
  if (!vltclient::ParseUrl(t.url)) return invalidUrl();
  const std::string_view rest = std::string_view(t.url).substr(t.url.find("://") + 3);
  const size_t slash = rest.find('/');
  std::string_view path = slash == std::string_view::npos ? "" : rest.substr(slash);
  path = path.substr(0, path.find_first_of("?#"));
  if (path.starts_with("/")) path.remove_prefix(1);
  auto key = vltclient::UrlDecode(path);
  if (!key) return invalidUrl();
  t.key = *key;
  t.absolute = assist::NormalizeFilePath(t.typed);
  if (auto r = CheckedRest(args.codeAndPath, ctx); !r) {
    return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, r.error()));
  }
  return t;
}

common::Result<> RunDownload(const DownloadArgs& args, RunContext& ctx) {
  auto target = checkTarget(args.share, ctx);
  if (!target) return common::Fail(target.error());
  auto local = singleTargetPath(target->typed, target->absolute, target->key, [&ctx] {
    const std::string name = assist::NewUuid();
    ctx.console.line(fmt::format("The resolved file name is empty, will use the random file name [{}] instead", name));
    return name;
  });
  if (!local) return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, local.error()));
  auto prepared = prepareShareOptions(args.share, ctx.settings);
  if (!prepared) return common::Fail(prepared.error());
  RunReports reports(ctx, "download", args.share.reports);
  ctx.printStart();
  const DownloadOptions options = downloadOptionsOf(ctx, *prepared);
  const RequestUrl request{target->url, false};
  return downloadSingle(ctx, reports, args.share, *prepared, options, request, target->key, *local);
}

}  // namespace

const framework::CommandSpec kDownload{
    .word = "download",
    .availability = framework::Availability::AlwaysOn,
    .description = "download an object directly using the specified resource url",
    .usage = {"resource_url file_url [options...]"},
    .summary = "download an object directly using the specified resource url",
    .syntax = {{"Syntax:",
                {"resource_url", "file_url|folder_url"},
                {&kDryRun, &kTempFileDir, &kUpdate, &kVerifyLength, &kVerifyMd5, &kParallel, &kThreshold, &kPartSize,
                 &kCheckpointDir, &kForceRecord, &kOutputDir, &framework::shared::kConfig}}},
    .options = ShareOptionsOf(&DownloadArgs::share,
                              {&kDryRun, &kTempFileDir, &kForceRecord, &kUpdate, &kVerifyLength, &kVerifyMd5,
                               &kCheckpointDir, &kParallel, &kPartSize, &kThreshold, &kOutputDir,
                               &framework::shared::kConfig, &kGap}),
    .skipCheckAkSk = true,
    .words = WordsIn<&DownloadArgs::share, &ShareArgs::codeAndPath>(2),
    .run = RunDownload,
};

}  // namespace orvex::storagetool::commands::share
