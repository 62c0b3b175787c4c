#include "storagetool/commands/batch/mkdir.h"

#include <fmt/format.h>
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/text.h"
#include "storagetool/framework/object_task.h"
#include "storagetool/framework/bucket_checks.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/command_line_checks.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/run_context.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/framework/value_maps.h"
#include "storagetool/framework/shared_options.h"
#include "storagetool/framework/url_args.h"

namespace orvex::storagetool::commands::batch {
namespace {

using framework::RunContext;
namespace texts = framework::texts;

common::Result<> makeLocal(const RunContext& ctx, const std::string& word) {
  const std::string path = assist::NormalizeFilePath(word);
  // Made with the folder mode the tool has always used (0777 under the umask).
  if (auto r = assist::MkdirAll(path, 0777); !r) {
    return common::Fail(framework::ErrorFailure(common::ErrKind::Executed, r.error()));
  }
  ctx.console.line(fmt::format("Create folder(s) [{}] in the local file system successfully", path));
  return {};
}

void created(const RunContext& ctx, const std::string& bucket, const std::string& key, const std::string& requestId) {
  const std::string line = fmt::format("Create folder [vlt://{}/{}] successfully, request id [{}]", bucket, key, requestId);
  framework::doLogAndPrint(ctx.console, framework::Level::INFO, line);
}

common::Result<> makeAtOnce(const RunContext& ctx, const std::string& bucket, const std::string& key) {
  ctx.console.line(fmt::format("The bucket [{}] supports POSIX, create folder(s) directly", bucket));
  vltclient::NewFolderInput input;
  input.Bucket = bucket;
  input.Key = key;
  auto r = ctx.client->NewFolder(&input, ctx.payerOptions());
  if (!r) {
    const auto logged =
        framework::doLogError(r.error(), framework::Level::INFO, fmt::format("Create folder [vlt://{}/{}] failed", bucket, key));
    return assist::FailWith(common::ErrKind::Executed, assist::TerminalLine(logged.text));
  }
  created(ctx, bucket, key, r->RequestId);
  return {};
}

common::Result<> makeByLevels(const RunContext& ctx, const std::string& bucket, const std::string& key) {
  bool allDone = true;
  for (const std::string& level : folderLevels(key)) {
    vltclient::PutObjectInput input;
    input.Bucket = bucket;
    input.Key = level;
    auto r = ctx.client->PutObject(&input, ctx.payerOptions());
    if (!r) {
      framework::logError(ctx.console, r.error(), framework::Level::INFO,
                        fmt::format("Create folder [vlt://{}/{}] failed", bucket, level));
      allDone = false;
      continue;
    }
    created(ctx, bucket, level, r->RequestId);
  }
  if (!allDone) return assist::FailNamed(common::ErrKind::Uncompleted);
  return {};
}

struct MkdirArgs {
  // The cloud URL, or the local folder (then the words after it are not read).
  framework::LineWords path;
};

common::Result<> RunMkdir(const MkdirArgs& typed, RunContext& ctx) {
  const std::vector<std::string>& args = typed.path.typed;
  auto url = framework::CheckedUrl(typed.path, ctx);
  if (!url) {
    // A word of the cloud's scheme is never taken for a local path.
    if (args.empty() || args[0].starts_with("vlt://")) {
      return common::Fail(framework::ErrorFailure(common::ErrKind::InvalidArgs, url.error()));
    }
    return makeLocal(ctx, args[0]);
  }
  auto parts = framework::splitCloudUrl(*url);
  if (!parts) return common::Fail(framework::ErrorFailure(common::ErrKind::InvalidArgs, parts.error()));
  if (auto payer = framework::PayerChecked(ctx.payer); !payer) return payer;
  if (parts->key.empty()) {
    return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::NoFoldersToCreate(parts->bucket)));
  }
  auto status = framework::checkBucketFSStatus(ctx, parts->bucket);
  if (!status) return common::Fail(framework::ErrorFailure(common::ErrKind::CheckBucketStatus, status.error()));
  if (*status == "enabled") return makeAtOnce(ctx, parts->bucket, parts->key);
  ctx.console.line(fmt::format(fmt::runtime(*status == "disabled"
                            ? "The bucket [{}] does not support POSIX, create folder(s) step by step"
                            : "Can not identify whether the bucket [{}] supports POSIX, create folder(s) step by step"),
                        parts->bucket));
  return makeByLevels(ctx, parts->bucket, parts->key);
}

}  // namespace

std::vector<std::string> folderLevels(std::string key) {
  if (key.ends_with('/')) key.pop_back();
  std::vector<std::string> out;
  std::string folder;
  size_t start = 0;
  while (true) {
    const size_t slash = key.find('/', start);
    folder += key.substr(start, slash == std::string::npos ? std::string::npos : slash - start) + "/";
    out.push_back(folder);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return out;
}

const framework::CommandSpec kMkdir{
    .word = "mkdir",
    .availability = framework::Availability::AlwaysOn,
    .description = "create folder(s) in a specified bucket or in the local file system",
    .usage = {"cloud_url|folder_url"},
    .summary = "create folder(s) in a specified bucket or in the local file system",
    .syntax = {{"Syntax 1:",
                {"vlt://bucket/folder1/folder2/folder3/"},
                {&framework::shared::kConfig, &framework::shared::kCredentials, &framework::shared::kPayer}},
               {"Syntax 2:", {"folder_url"}, {&framework::shared::kConfig}}},
    .options = {&framework::shared::kConfig, &framework::shared::kCredentials, &framework::shared::kPayer},
    .words = framework::UrlIn<&MkdirArgs::path>(),
    .run = RunMkdir,
};

}  // namespace orvex::storagetool::commands::batch
