#include "storagetool/command/transfers/cp_command.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/transfers/cp_recover.h"
#include "storagetool/command/transfers/transfer_args.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/folder_upload.h"

namespace orvex::storagetool::command::transfers {
namespace {

common::Result<> invalid() { return assist::FailNamed(assist::kInvalidArgsError); }


class CpCommand : public CpRecover {
 public:
  CpCommand()
      : CpRecover("cp", {"file_url cloud_url [options...]", "cloud_url file_url [options...]",
                         "cloud_url cloud_url [options...]"},
                  "upload, download or copy objects", false) {
    define = [this](FlagSet& flags) {
      init();
      defineBasic(flags);
      flags.Bool(&recursive, "r", false, "");
      flags.Bool(&force, "f", false, "");
      flags.Bool(&update, "u", false, "");
      flags.Bool(&flat, "flat", false, "");
      flags.String(&versionId, "versionId", "", "");
      flags.String(&snapshot, "snapshot", "", "");
      flags.Bool(&clear, "clear", false, "");
      flags.Int(&multiSourceMode, "msm", 0, "");
      flags.String(&rec, "recover", "", "");
    };
    action = [this] { return run(); };
    help = [this] { showUsage(); };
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
  common::Result<> doCopy(const std::string& source, const std::string& destination);
  void showUsage() const;
};

common::Result<> CpCommand::run() {
  if (flagSet.Args().size() < 2 && !rec.empty()) return doRecover();
  auto urls = prepareUrls();
  if (!urls) return common::Fail(urls.error());
  if (auto ok = checkEncodingType(); !ok) return ok;
  switch (urls->mode) {
    case TransferMode::Upload: return doUpload(urls->source, urls->destination);
    case TransferMode::Download: return doDownload(urls->source, urls->destination);
    case TransferMode::Copy: return doCopy(urls->source, urls->destination);
  }
  return invalid();
}

common::Result<> CpCommand::doUpload(const std::string& source, const std::string& destination) {
  if (multiSourceMode == 2) {
    auto lines = assist::ReadContentLineByFileUrl(source);
    if (!lines) {
      printLine(fmt::format("Error: Cannot upload to [{}], get upload file list from [{}] encountering error, [{}].",
                            destination, source, lines.error().errMessage));
      return assist::FailNamed(assist::kFileNotFoundError);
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
                      [this](const std::string& bucket, const std::string& key, const std::string& path,
                             const transfer::ObjectAttributes& attributes) {
                        return uploadFolderTree(bucket, key, path, attributes);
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
  if (dryRun) {
    printLine("Error: -dryRun is not offered for a list of sources");
    return invalid();
  }
  return ensureBucketsAndStartAction(
      {target.bucket},
      [&]() -> common::Result<> {
        printParams(true, true, true, false);
        const auto start = recordStart();
        transfer::FolderUploadOptions options = folderUploadOptions(
            target.bucket, {params.metadata.value_or(std::map<std::string, std::string>{}), params.acl,
                            params.storageClass});
        options.recursive = recursive;
        auto done = transfer::uploadMultiFilesOrFolders(makeEngine(), target.bucket, target.key, paths, options);
        recordEndWithMetrics(start, progress::Counters().FinishedCount);
        if (!done || progress::Counters().FailedCount > 0) return assist::FailNamed(assist::kUncompeletedError);
        return {};
      },
      false);
}

common::Result<> CpCommand::doDownload(const std::string& source, const std::string& destination) {
  auto from = splitCloudUrl(source);
  if (!from) {
    printError(from.error());
    return invalid();
  }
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
      true, true);
}

common::Result<> CpCommand::doCopy(const std::string& source, const std::string& destination) {
  // -crr reads the source through the second client (endpointCrr, akCrr, skCrr).
  if (crr) {
    if (auto r = refreshVltClientCrr(false); !r || !vltClientCrr()) {
      printError(r ? common::CliErrorType{"The cross-region client cannot be set up"} : r.error());
      return assist::FailNamed(assist::kInitializingError);
    }
  }
  auto from = splitCloudUrl(source);
  auto to = from ? splitCloudUrl(destination) : from;
  if (!to) {
    printError(to.error());
    return invalid();
  }
  const auto params = checkParams(acl, sc, metadata);
  if (!params) return invalid();
  transfer::ObjectAttributes attributes{params->metadata.value_or(std::map<std::string, std::string>{}), params->acl,
                                        params->storageClass};
  printStart();
  ensureParentFolder(to->bucket, to->key, params->acl);
  if (recursive) return copyFolderTree(from->bucket, from->key, to->bucket, to->key, attributes);
  if (from->key.empty()) {
    printLine("Error: The source object key is empty!");
    return invalid();
  }
  std::string key = to->key;
  if (key.empty() || key.ends_with("/")) key += lastSegment(from->key);
  return single(
      {from->bucket, to->bucket},
      [&](int batchFlag) {
        const transfer::Engine engine = makeEngine();
        return copyObject(engine, from->bucket, from->key, versionId, to->bucket, key, attributes, batchFlag);
      },
      crr, false);
}

void CpCommand::showUsage() const {
  printLine("Summary:");
  printLine("  upload, download or copy objects");
  printLine("");
  const char* syntaxes[] = {
      "vltutil cp file_url|folder_url vlt://bucket[/key] [-dryRun] [-u] [-vlength] [-vmd5] [-p=1] "
      "[-threshold=52428800] [-acl=xxx] [-meta=aaa:bbb#ccc:ddd] [-ps=auto] [-cpd=xxx] [-fr] [-o=xxx] [-config=xxx]",
      "vltutil cp folder_url vlt://bucket[/prefix] -r [-dryRun] [-f] [-u] [-flat] [-j=1] [-o=xxx] [-config=xxx]",
      "vltutil cp vlt://bucket/key file_url|folder_url [-dryRun] [-tempFileDir=xxx] [-u] [-vlength] [-vmd5] "
      "[-versionId=xxx] [-fr] [-o=xxx] [-config=xxx]",
      "vltutil cp vlt://bucket[/prefix] folder_url -r [-dryRun] [-f] [-u] [-flat] [-j=1] [-o=xxx] [-config=xxx]",
      "vltutil cp vlt://srcbucket/key vlt://dstbucket/[dest] [-dryRun] [-u] [-versionId=xxx] [-acl=xxx] "
      "[-meta=aaa:bbb#ccc:ddd] [-fr] [-o=xxx] [-config=xxx]",
      "vltutil cp vlt://srcbucket[/src_prefix] vlt://dstbucket[/dest_prefix] -r [-dryRun] [-f] [-u] [-flat] [-j=1] "
      "[-o=xxx] [-config=xxx]",
  };
  int n = 1;
  for (const char* s : syntaxes) {
    printLine(fmt::format("Syntax {}:", n++));
    printLine(fmt::format("  {}", s));
    printLine("");
  }
}

}  // namespace

std::shared_ptr<Command> initCp() { return std::make_shared<CpCommand>(); }

}  // namespace orvex::storagetool::command::transfers
