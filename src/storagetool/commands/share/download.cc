#include "storagetool/commands/share/download.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/uuid.h"
#include "storagetool/command/console.h"
#include "storagetool/command/shared_options.h"
#include "storagetool/commands/share/object_download.h"
#include "storagetool/commands/share/share_command.h"
#include "storagetool/commands/share/share_options.h"
#include "storagetool/command/i18n/error_texts.h"
#include "vltclient/encoding.h"
#include "vltclient/url_parts.h"

namespace orvex::storagetool::commands::share {

using namespace command;
namespace {

struct Target {
  std::string url, key, typed, absolute;
};

common::Result<Target> checkTarget(ShareRun& run) {
  const std::vector<std::string>& args = run.args.codeAndPath.typed;
  if (args.size() < 2) {
    run.ctx.showHelp();
    return common::Fail(common::CliErrorType{std::string(command::texts::kInvalidArgs)});
  }
  Target t{args[0], "", args[1], ""};
  auto parts = vltclient::ParseUrl(t.url);
  if (!parts) return common::Fail(common::CliErrorType{fmt::format("Invalid resource url [{}]", t.url)});
  const std::string_view rest = std::string_view(t.url).substr(t.url.find("://") + 3);
  const size_t slash = rest.find('/');
  std::string_view path = slash == std::string_view::npos ? "" : rest.substr(slash);
  path = path.substr(0, path.find_first_of("?#"));
  if (path.starts_with("/")) path.remove_prefix(1);
  auto key = vltclient::UrlDecode(path);
  if (!key) return common::Fail(common::CliErrorType{fmt::format("Invalid resource url [{}]", t.url)});
  t.key = *key;
  t.absolute = assist::NormalizeFilePath(t.typed);
  if (auto r = run.parseRest(); !r) {
    return common::Fail(r.error());
  }
  return t;
}

common::Result<> RunDownload(const DownloadArgs& args, RunContext& ctx) {
  ShareRun run(ctx, "download", args.share);
  auto target = checkTarget(run);
  if (!target) {
    printError(target.error());
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  auto local = singleTargetPath(target->typed, target->absolute, target->key, [] {
    const std::string name = assist::NewUuid();
    printLine(fmt::format("The resolved file name is empty, will use the random file name [{}] instead", name));
    return name;
  });
  if (!local) {
    printError(local.error());
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  if (auto planned = run.prepareOptions(); !planned) return planned;
  ctx.printStart();
  const DownloadOptions options = downloadOptionsOf(run);
  const RequestUrl request{target->url, false};
  return downloadSingle(run, options, request, target->key, *local);
}

}  // namespace

const command::CommandSpec kDownload{
    .word = "download",
    .availability = command::Availability::AlwaysOn,
    .description = "download an object directly using the specified resource url",
    .usage = {"resource_url file_url [options...]"},
    .summary = "download an object directly using the specified resource url",
    .syntax = {{"Syntax:",
                {"resource_url", "file_url|folder_url"},
                {&kDryRun, &kTempFileDir, &kUpdate, &kVerifyLength, &kVerifyMd5, &kParallel, &kThreshold, &kPartSize,
                 &kCheckpointDir, &kForceRecord, &kOutputDir, &command::shared::kConfig}}},
    .options = ShareOptionsOf(&DownloadArgs::share,
                              {&kDryRun, &kTempFileDir, &kForceRecord, &kUpdate, &kVerifyLength, &kVerifyMd5,
                               &kCheckpointDir, &kParallel, &kPartSize, &kThreshold, &kOutputDir,
                               &command::shared::kConfig, &kGap}),
    .skipCheckAkSk = true,
    .words = WordsIn<&DownloadArgs::share, &ShareArgs::codeAndPath>(2),
    .run = RunDownload,
};

}  // namespace orvex::storagetool::commands::share
