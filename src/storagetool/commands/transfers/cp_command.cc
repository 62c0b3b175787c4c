#include "storagetool/commands/transfers/cp_command.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/batch_object.h"
#include "storagetool/commands/transfers/cp_recover.h"
#include "storagetool/commands/transfers/delete_plan.h"
#include "storagetool/commands/transfers/transfer_args.h"
#include "storagetool/commands/transfers/transfer_help.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/folder_upload.h"

namespace orvex::storagetool::command::transfers {
namespace {

common::Result<> invalid() { return assist::FailNamed(common::ErrKind::InvalidArgs); }


class CpCommand : public CpRecover {
 public:
  CpCommand() : CpRecover("cp", transferUsages(), "upload, download or copy objects", false) {
    define = [this](FlagSet& flags) {
      defineTransferFlags(flags, [this](FlagSet& own) {
        defineObjectFlags(own);
        own.Bool(&clear, "clear", false, "");
        own.Int(&multiSourceMode, "msm", 0, "");
        StringFlagSet(own, featureMaps.params, &rec, "recover", "", "");
      });
    };
    action = [this] { return run(); };
    help = [this] { printCpHelp(features::GetFeatureConstrains(getKey())); };
  }

 private:
  common::Result<> run();
  common::Result<> doUpload(const std::string& source, const std::string& destination);
  common::Result<> uploadFileList(const std::vector<std::string>& list, const std::string& destination);
  // The checked -acl, -sc and -meta and the destination of an upload;
  // nothing after printing the refusal.
  std::optional<std::pair<ObjectParams, BucketAndKey>> uploadTarget(const std::string& destination);
  int multiSourceMode = 0;
  common::Result<> doDownload(const std::string& source, const std::string& destination);
};

common::Result<> CpCommand::run() {
  if (flagSet.Args().size() < 2 && !rec.empty()) return doRecover();
  auto urls = prepareUrls();
  if (!urls) return common::Fail(urls.error());
  if (auto ok = checkDeletePrerequisites("cp", urls->mode, update, recursive, del,
                                         assist::NormalizeFilePath(urls->source));
      !ok) {
    return ok;
  }
  if (!CheckPayer(payer)) return invalid();
  if (auto ok = checkEncodingType(); !ok) return ok;
  switch (urls->mode) {
    case TransferMode::Upload: return doUpload(urls->source, urls->destination);
    case TransferMode::Download: return doDownload(urls->source, urls->destination);
    case TransferMode::Copy: {
      if (auto ok = checkCopyArgsWithNoCrr(); !ok) return ok;
      return doCopy(urls->source, urls->destination);
    }
  }
  return invalid();
}

common::Result<> CpCommand::doUpload(const std::string& source, const std::string& destination) {
  if (multiSourceMode == 2) {
    auto lines = assist::ReadContentLineByFileUrl(source);
    if (!lines) {
      printLine(fmt::format("Error: Cannot upload to [{}], get upload file list from [{}] encountering error, [{}].",
                            destination, source, lines.error().errMessage));
      return assist::FailNamed(common::ErrKind::FileNotFound);
    }
    return uploadFileList(*lines, destination);
  }
  if (multiSourceMode == 1) {
    std::vector<std::string> pieces;
    for (std::string_view piece : common::Split(source, ',')) pieces.emplace_back(piece);
    return uploadFileList(pieces, destination);
  }
  if (multiSourceMode != 0) {
    printLine(fmt::format("Error: Invalid msm [{}], possible values are:[1|2]", multiSourceMode));
    return invalid();
  }
  return uploadSource(source, destination, recursive,
                      [this](const FolderTarget& target, const transfer::ObjectAttributes& attributes) {
                        if (del) return uploadFolderWithDelete(target, attributes, "cp", force);
                        return uploadFolderTree(target, attributes);
                      });
}

std::optional<std::pair<ObjectParams, BucketAndKey>> CpCommand::uploadTarget(const std::string& destination) {
  auto params = checkParams(acl, sc, metadata);
  if (!params) return std::nullopt;
  auto target = splitCloudUrl(destination);
  if (!target) {
    printError(target.error());
    return std::nullopt;
  }
  return std::pair{std::move(*params), std::move(*target)};
}

common::Result<> CpCommand::uploadFileList(const std::vector<std::string>& list, const std::string& destination) {
  std::vector<std::string> paths;
  for (const std::string& entry : list) {
    const std::string trimmed(common::TrimSpace(entry));
    if (trimmed.empty()) continue;
    const std::string path = assist::NormalizeFilePath(trimmed);
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
  }
  if (auto nested = assist::PathListNested(paths); !nested) {
    printError(nested.error());
    return invalid();
  }
  auto checked = uploadTarget(destination);
  if (!checked) return invalid();
  auto& [params, target] = *checked;
  if (!target.key.empty() && !target.key.ends_with("/")) target.key += "/";
  if (verifyMd5 || verifySha256) checkBucketVersion(target.bucket);
  printStart();
  ensureParentFolder(target.bucket, target.key, params.acl);
  // A plain run's engine keeps the snapshot itself; -u and -dryRun read it here.
  const bool byObject = update || dryRun;
  if (byObject && !openSnapshot()) return invalid();
  auto result = ensureBucketsAndStartAction(
      {target.bucket},
      [&]() -> common::Result<> {
        printParams(true, true, true, false);
        const auto start = recordStartFuncForUpload();
        const transfer::ObjectAttributes attributes{params.metadata.value_or(std::map<std::string, std::string>{}),
                                                    params.acl, params.storageClass};
        const transfer::Engine engine = makeEngine();
        const auto& c = progress::Counters();
        if (byObject) {
          // Each entry decides its skip; a dry run writes nothing.
          auto done = uploadListByObject(engine, target.bucket, target.key, paths, attributes);
          recordEndWithMetrics(start, c.FinishedCount);
          if (!done || c.FailedCount > 0) return assist::FailNamed(common::ErrKind::Uncompleted);
          return {};
        }
        transfer::FolderUploadOptions options = folderUploadOptions(engine, target.bucket, attributes);
        options.recursive = recursive;
        auto done = transfer::uploadMultiFilesOrFolders(engine, target.bucket, target.key, paths, options);
        recordEndWithMetricsV2(start, c.FinishedCount, c.SucceedStream, c.TotalStream);
        if (!done || c.FailedCount > 0) return assist::FailNamed(common::ErrKind::Uncompleted);
        return {};
      },
      false);
  closeSnapshot();
  return result;
}

common::Result<> CpCommand::doDownload(const std::string& source, const std::string& destination) {
  auto from = downloadSource(source);
  if (!from) return common::Fail(from.error());
  const std::string absolute = assist::NormalizeFilePath(destination);
  printStart();
  if (recursive) return downloadFolderTree(from->bucket, from->key, absolute);
  if (from->key.empty()) {
    printLine("Error: The object key is empty!");
    return invalid();
  }
  if (from->key.ends_with("/") && !force &&
      !confirm(fmt::format("Do you forget pass \"-r\" to recursively download? \nThis command will only download a "
                           "empty folder as [{}]. Please input (y/n) to confirm:",
                           absolute))) {
    return {};
  }
  struct stat st {};
  const bool folder = ::stat(absolute.c_str(), &st) != 0
                          ? destination.ends_with("/") || destination.ends_with("\\")
                          : S_ISDIR(st.st_mode);
  std::string target = absolute;
  if (folder) {
    const std::string name = lastSegment(from->key);
    // "." and ".." would name the folder or its parent.
    if (name.empty() || name == "." || name == "..") {
      printLine(fmt::format("Error: Cannot download the specified key [{}] in the bucket [{}]", from->key,
                            from->bucket));
      return invalid();
    }
    target = assist::NormalizeFilePath(absolute + "/" + name);
  }
  return single(
      {from->bucket},
      [&](int batchFlag) {
        const transfer::Engine engine = makeEngine();
        return downloadFile(engine, from->bucket, from->key, versionId, target, batchFlag);
      },
      true, true, "object size");
}

}  // namespace

std::shared_ptr<Command> initCp() { return std::make_shared<CpCommand>(); }

}  // namespace orvex::storagetool::command::transfers
