#include "storagetool/commands/batch/mkdir.h"

#include <fmt/format.h>
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/command/bucket_checks.h"
#include "storagetool/command/command_line_checks.h"
#include "storagetool/command/console.h"
#include "storagetool/command/run_context.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/command/value_maps.h"
#include "storagetool/command/shared_options.h"
#include "storagetool/command/url_args.h"

namespace orvex::storagetool::commands::batch {
namespace {

using command::printLine;
using command::RunContext;

common::Result<> makeLocal(const std::string& word) {
  const std::string path = assist::NormalizeFilePath(word);
  if (auto r = assist::MkdirAll(path, 0777); !r) {
    command::printError(r.error());
    return assist::FailNamed(common::ErrKind::Executed);
  }
  printLine(fmt::format("Create folder(s) [{}] in the local file system successfully", path));
  return {};
}

void created(const std::string& bucket, const std::string& key, const std::string& requestId) {
  const std::string line = fmt::format("Create folder [vlt://{}/{}] successfully, request id [{}]", bucket, key, requestId);
  command::doLogAndPrint(command::Level::INFO, line);
}

common::Result<> makeAtOnce(const RunContext& ctx, const std::string& bucket, const std::string& key) {
  printLine(fmt::format("The bucket [{}] supports POSIX, create folder(s) directly", bucket));
  vltclient::NewFolderInput input;
  input.Bucket = bucket;
  input.Key = key;
  auto r = ctx.client->NewFolder(&input, ctx.payerOptions());
  if (!r) {
    command::logError(r.error(), command::Level::INFO, fmt::format("Create folder [vlt://{}/{}] failed", bucket, key));
    return assist::FailNamed(common::ErrKind::Executed);
  }
  created(bucket, key, r->RequestId);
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
      command::logError(r.error(), command::Level::INFO,
                        fmt::format("Create folder [vlt://{}/{}] failed", bucket, level));
      allDone = false;
      continue;
    }
    created(bucket, level, r->RequestId);
  }
  if (!allDone) return assist::FailNamed(common::ErrKind::Uncompleted);
  return {};
}

struct MkdirArgs {
  // The cloud URL, or the local folder (then the words after it are not read).
  command::LineWords path;
};

common::Result<> RunMkdir(const MkdirArgs& typed, RunContext& ctx) {
  const std::vector<std::string>& args = typed.path.typed;
  auto url = command::CheckedUrl(typed.path, ctx);
  if (!url) {
    // A word of the cloud's scheme is never taken for a local path.
    if (args.empty() || args[0].starts_with("vlt://")) {
      command::printError(url.error());
      return assist::FailNamed(common::ErrKind::InvalidArgs);
    }
    return makeLocal(args[0]);
  }
  auto parts = command::splitCloudUrl(*url);
  if (!parts) {
    command::printError(parts.error());
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  if (!command::getRequestPayerType(ctx.payer)) return assist::FailNamed(common::ErrKind::InvalidArgs);
  if (parts->key.empty()) {
    printLine(fmt::format("Error: No folder(s) specified to create in the bucket [{}]", parts->bucket));
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  auto status = command::checkBucketFSStatus(ctx, parts->bucket);
  if (!status) {
    command::printError(status.error());
    return assist::FailNamed(common::ErrKind::CheckBucketStatus);
  }
  if (*status == "enabled") return makeAtOnce(ctx, parts->bucket, parts->key);
  printLine(fmt::format(fmt::runtime(*status == "disabled"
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

const command::CommandSpec kMkdir{
    .word = "mkdir",
    .availability = command::Availability::AlwaysOn,
    .description = "create folder(s) in a specified bucket or in the local file system",
    .usage = {"cloud_url|folder_url"},
    .summary = "create folder(s) in a specified bucket or in the local file system",
    .syntax = {{"Syntax 1:",
                {"vlt://bucket/folder1/folder2/folder3/"},
                {&command::shared::kConfig, &command::shared::kCredentials, &command::shared::kPayer}},
               {"Syntax 2:", {"folder_url"}, {&command::shared::kConfig}}},
    .options = {&command::shared::kConfig, &command::shared::kCredentials, &command::shared::kPayer},
    .words = command::UrlIn<&MkdirArgs::path>(),
    .run = RunMkdir,
};

}  // namespace orvex::storagetool::commands::batch
