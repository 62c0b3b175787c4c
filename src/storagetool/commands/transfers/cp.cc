#include "storagetool/commands/transfers/cp.h"

#include <fmt/format.h>

#include <algorithm>

#include "common/text.h"
#include "storagetool/assist/download_target.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/engine_inputs.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/object_task.h"
#include "storagetool/framework/shared_options.h"
#include "storagetool/commands/transfers/copy_branch.h"
#include "storagetool/commands/transfers/cp_folders.h"
#include "storagetool/commands/transfers/cp_recover.h"
#include "storagetool/commands/transfers/transfer_run.h"
#include "storagetool/commands/transfers/upload_by_object.h"
#include "storagetool/commands/transfers/upload_branch.h"
#include "storagetool/commands/transfers/declared_transfer.h"
#include "storagetool/commands/transfers/transfer_entries.h"
#include "storagetool/commands/transfers/transfer_args.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/folder_upload.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

namespace {

std::unexpected<common::CliErrorType> refused(common::ErrKind kind, std::string_view text) {
  return assist::FailWith(kind, texts::Error(text));
}


struct CpArgs {
  TransferArgs transfer;
  bool clear = false;
  int msm = 0;           // 1: the sources are a list, 2: a file names them
  std::string recover;  // the task id of -recover
};

// The checked -acl, -sc and -meta and the destination of an upload.
common::Result<std::pair<ObjectParams, BucketAndKey>> uploadTarget(TransferRun& run, const std::string& destination) {
  auto params = ObjectParamsOf(run.args.acl, run.args.sc, run.args.meta);
  if (!params) return common::Fail(params.error());
  auto target = splitCloudUrl(destination);
  if (!target) return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, target.error()));
  return std::pair{std::move(*params), std::move(*target)};
}

common::Result<> uploadFileList(TransferRun& run, const std::vector<std::string>& list,
                                const std::string& destination) {
  std::vector<std::string> paths;
  for (const std::string& entry : list) {
    const std::string trimmed(common::TrimSpace(entry));
    if (trimmed.empty()) continue;
    const std::string path = assist::NormalizeFilePath(trimmed);
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
  }
  if (auto nested = assist::PathListNested(paths); !nested) {
    return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, nested.error()));
  }
  auto checked = uploadTarget(run, destination);
  if (!checked) return common::Fail(checked.error());
  auto& [params, target] = *checked;
  if (!target.key.empty() && !target.key.ends_with("/")) target.key += "/";
  const transfer::TransferSettings& typed = run.plan.engine;
  if (typed.verifyMd5 || typed.verifySha256) checkBucketVersion(run, target.bucket);
  run.ctx.printStart();
  ensureParentFolder(run, target.bucket, target.key, params.acl);
  // A plain run's engine keeps the snapshot itself; -u and -dryRun read it here.
  const bool byObject = run.plan.update || run.plan.dryRun;
  if (byObject) {
    if (auto opened = openSnapshot(run); !opened) return opened;
  }
  auto result = ensureBucketsAndStartAction(
      run, {target.bucket},
      [&]() -> common::Result<> {
        printParams(run, true, true, true, false);
        const auto start = recordStartWithTitles(run, "file size");
        const transfer::ObjectAttributes attributes{params.metadata.value_or(std::map<std::string, std::string>{}),
                                                    params.acl, params.storageClass};
        const transfer::Engine engine = makeEngine(run);
        const auto& c = run.ctx.counters;
        if (byObject) {
          // Each entry decides its skip; a dry run writes nothing.
          auto done = uploadListByObject(run, engine, target.bucket, target.key, paths, attributes);
          run.reports.recordEndWithMetrics(start, c.FinishedCount);
          if (!done || c.FailedCount > 0) return assist::FailNamed(common::ErrKind::Uncompleted);
          return {};
        }
        transfer::FolderUploadOptions options = folderUploadOptions(run, engine, target.bucket, attributes);
        options.recursive = run.args.batch.recursive;
        auto done = transfer::uploadMultiFilesOrFolders(engine, target.bucket, target.key, paths, options);
        ShowEngineFailure(run.ctx.console, done);
        run.reports.recordEndWithMetricsV2(start, c.FinishedCount, c.SucceedStream, c.TotalStream);
        if (!done || c.FailedCount > 0) return assist::FailNamed(common::ErrKind::Uncompleted);
        return {};
      },
      false);
  closeSnapshot(run);
  return result;
}

common::Result<> doUpload(TransferRun& run, int multiSourceMode, const std::string& source,
                          const std::string& destination) {
  if (multiSourceMode == 2) {
    auto lines = assist::ReadContentLineByFileUrl(source);
    if (!lines) {
      return refused(common::ErrKind::FileNotFound,
                     texts::UploadListUnreadable(destination, source, lines.error().errMessage));
    }
    return uploadFileList(run, *lines, destination);
  }
  if (multiSourceMode == 1) {
    std::vector<std::string> pieces;
    for (std::string_view piece : common::Split(source, ',')) pieces.emplace_back(piece);
    return uploadFileList(run, pieces, destination);
  }
  if (multiSourceMode != 0) return refused(common::ErrKind::InvalidArgs, texts::InvalidMsm(multiSourceMode));
  return uploadSource(run, source, destination, run.args.batch.recursive,
                      folderUploadFor(run, "cp", run.args.batch.force));
}

common::Result<> doDownload(TransferRun& run, const std::string& source, const std::string& destination) {
  auto from = downloadSource(run, source);
  if (!from) return common::Fail(from.error());
  const std::string absolute = assist::NormalizeFilePath(destination);
  run.ctx.printStart();
  if (run.args.batch.recursive) return downloadFolderTree(run, from->bucket, from->key, absolute);
  if (from->key.empty()) return refused(common::ErrKind::InvalidArgs, texts::kObjectKeyEmpty);
  if (from->key.ends_with("/") && !run.args.batch.force &&
      !run.ctx.console.confirm(fmt::format("Do you forget pass \"-r\" to recursively download? \nThis command will only download a "
                           "empty folder as [{}]. Please input (y/n) to confirm:",
                           absolute))) {
    return {};
  }
  auto folder = assist::DownloadTargetIsFolder(destination, absolute, true);
  if (!folder) return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, folder.error()));
  std::string target = absolute;
  if (*folder) {
    const std::string name = lastSegment(from->key);
    // "." and ".." would name the folder or its parent.
    if (name.empty() || name == "." || name == "..") {
      return refused(common::ErrKind::InvalidArgs, texts::CannotDownloadKey(from->key, from->bucket));
    }
    target = assist::NormalizeFilePath(absolute + "/" + name);
  }
  return runSingleObject(
      run, {from->bucket},
      [&](Reporting how) {
        const transfer::Engine engine = makeEngine(run);
        return objectTransfers(run).download(engine, from->bucket, from->key, run.args.batch.versionId, target, how);
      },
      true, true, "object size");
}

common::Result<> RunCp(const CpArgs& args, RunContext& ctx) {
  TransferRun run(ctx, "cp", args.transfer);
  if (args.transfer.urls.typed.size() < 2 && !args.recover.empty()) return doRecover(run, args.recover, args.clear);
  auto urls = run.prepareUrlsForDelete();
  if (!urls) return common::Fail(urls.error());
  if (auto payer = PayerChecked(ctx.payer); !payer) return payer;
  if (auto ok = checkEncodingType(run); !ok) return ok;
  switch (urls->mode) {
    case TransferMode::Upload: return doUpload(run, args.msm, urls->source, urls->destination);
    case TransferMode::Download: return doDownload(run, urls->source, urls->destination);
    case TransferMode::Copy:
      return doCopy(run, urls->source, urls->destination);
  }
  return refused(common::ErrKind::InvalidArgs, texts::kInvalidArgs);
}

const TransferOptionSet& T = TransferOptions();
const TransferEntries& E = Entries();
const OptionSpec kTempFileDir =
    Entry(T.tempFileDir, "-tempFileDir",
          "the temp file dir, used to save temporary files during the objects are downloading");
const OptionSpec kR = Described(shared::Recursive(), "batch upload, download or copy objects by prefix (folder)");
const OptionSpec kStrictUrl = Entry(T.strictUrl, "-strict-url", "strictly match paths during the objects are copying");
const OptionSpec kRecover{.name = "recover",
                          .type = OptionType::Text,
                          .help = {{"-recover", "recover the failed upload, download or copy tasks by task ID"}},
                          .featureKey = "recover"};
const OptionSpec kF =
    Described(shared::Force(),
              "force mode, the progress will not be suspended while objects are to be uploaded, downloaded or copied");
const OptionSpec kU{
    .name = "u", .type = OptionType::Bool, .help = {{"-u", "upload, download or copy the changed sources only"}}};
const OptionSpec kFlat{
    .name = "flat",
    .type = OptionType::Bool,
    .help = {{"-flat", "upload, download or copy the sources without the relative parent folder/prefix"}}};
const OptionSpec kCpd = Entry(T.cpd, "-cpd=xxx",
                              "the directory where the part records reside, used to record the progress of upload, "
                              "download or copy jobs");
const OptionSpec kVersionId = Described(shared::VersionId(), "the version ID of the object to be copied or downloaded");
const OptionSpec kPs = shared::PartSize([] { return std::string("upload, download or copy"); });
const OptionSpec kThreshold =
    Entry(T.threshold, "-threshold=52428800",
          "the threshold, if it is exceeded, the upload, download or copy job will be divided into multiple tasks by "
          "the part size, the default value can be set in the config file");
const OptionSpec kDisableDirObject =
    Entry(T.disableDirObject, "-disableDirObject", "the folder will not be uploaded as a object");
const OptionSpec kClear{.name = "clear",
                        .type = OptionType::Bool,
                        .help = {{"-clear=xxx", "delete the failure result files after the task is resumed"}}};
const OptionSpec kDelete{.name = "delete",
                         .type = OptionType::Bool,
                         .help = {{"-delete",
                                   "delete VLT objects that no longer exist locally during incremental "
                                   "upload synchronization (must be used with -u)"}}};
const OptionSpec kMsm{.name = "msm", .type = OptionType::Int, .dflt = "0"};

// The upload and copy lines take the -sc and -config parts; the download
// lines end with -config already and take no -sc.
const std::vector<const framework::OptionSpec*> kObjectTails = {&E.sc, &shared::kConfig, &shared::kCredentials,
                                                              &shared::kPayer};
const std::vector<const framework::OptionSpec*> kDownloadTails = {&shared::kCredentials, &shared::kPayer};
// Runs of words the lines share.
const std::vector<SyntaxWord> kVerify = {Opt(E.vlength), Opt(E.vmd5)};
const std::vector<SyntaxWord> kParts = {Opt(E.copyParts, "1"), Opt(kThreshold, "52428800")};
const std::vector<SyntaxWord> kObjectParts = {Opt(E.acl, "xxx"), Opt(E.meta, "aaa:bbb#ccc:ddd"), Opt(kPs, "auto")};
const std::vector<SyntaxWord> kFilters = {Opt(E.include, "*.xxx"), Opt(E.exclude, "*.xxx"),
                                          Opt(E.timeRange, "time1-time2")};
const std::vector<SyntaxWord> kUploadEnd = {Opt(E.mf), Opt(E.arcDir, "xxx"), Opt(E.copyOutput, "xxx"),
                                            Opt(kCpd, "xxx")};

}  // namespace

const CommandSpec kCp{
    .word = "cp",
    .description = "upload, download or copy objects",
    .usage = TransferUsages(),
    .summary = "upload, download or copy objects",
    .syntax = {{"Syntax 1:",
                Words({{"file_url|folder_url", "vlt://bucket[/key]", Opt(E.dryRun), Opt(E.link), Opt(kU)}, kVerify,
                       kParts, kObjectParts,
                       {Opt(kCpd, "xxx"), Opt(E.fr), Opt(E.arcDir, "xxx"), Opt(E.copyOutput, "xxx")}}),
                kObjectTails},
               {"Syntax 2:",
                Words({{"folder_url", "vlt://bucket[/prefix]", Req(kR), Opt(E.dryRun), Opt(E.link), Opt(kF), Opt(kU),
                        Opt(kDelete)},
                       kVerify, {Opt(kFlat), Opt(E.copyJobs, "1")}, kParts, kObjectParts, kFilters, kUploadEnd}),
                kObjectTails},
               {"Syntax 3:",
                Words({{"file1_url,folder1_url|filelist_url", "vlt://bucket[/prefix]", Req(kMsm, "1"), Opt(kR),
                        Opt(E.dryRun), Opt(E.link), Opt(kF), Opt(kU)},
                       kVerify, {Opt(kFlat), Opt(E.copyJobs, "1")}, kParts, kObjectParts, kFilters, kUploadEnd}),
                kObjectTails},
               {"Syntax 4:",
                Words({{"vlt://bucket/key", "file_url|folder_url", Opt(E.dryRun), Opt(kTempFileDir, "xxx"), Opt(kU)},
                       kVerify, kParts,
                       {Opt(kVersionId, "xxx"), Opt(kPs, "auto"), Opt(kCpd, "xxx"), Opt(E.fr), Opt(E.copyOutput, "xxx"),
                        Opt(shared::kConfig, "xxx")}}),
                kDownloadTails},
               {"Syntax 5:",
                Words({{"vlt://bucket[/prefix]", "folder_url", Req(kR), Opt(E.dryRun), Opt(kTempFileDir, "xxx"),
                        Opt(kF), Opt(kU)},
                       kVerify, {Opt(kFlat), Opt(E.copyJobs, "1")}, kParts, {Opt(kPs, "auto")}, kFilters,
                       {Opt(E.at), Opt(kDisableDirObject), Opt(E.mf), Opt(E.copyOutput, "xxx"), Opt(kCpd, "xxx"),
                        Opt(shared::kConfig, "xxx")}}),
                kDownloadTails},
               {"Syntax 6:",
                Words({{"vlt://srcbucket/key", "vlt://dstbucket/[dest]", Opt(E.dryRun), Opt(kU), Opt(E.crr)}, kVerify,
                       kParts, {Opt(kVersionId, "xxx")}, kObjectParts,
                       {Opt(kCpd, "xxx"), Opt(E.fr), Opt(E.copyOutput, "xxx")}}),
                kObjectTails},
               {"Syntax 7:",
                Words({{"vlt://srcbucket[/src_prefix]", "vlt://dstbucket[/dest_prefix]", Req(kR), Opt(E.dryRun),
                        Opt(kF), Opt(kU), Opt(E.crr)},
                       kVerify, {Opt(kFlat), Opt(E.copyJobs, "1")}, kParts, kObjectParts, kFilters,
                       {Opt(E.mf), Opt(E.copyOutput, "xxx"), Opt(kCpd, "xxx")}}),
                kObjectTails},
               {.heading = "Syntax 8:",
                .words = Words({{Req(kRecover, "xxx"), Opt(E.dryRun), Opt(E.crr), Opt(kF), Opt(kU)}, kVerify,
                                {Opt(E.copyJobs, "1")}, kParts, kObjectParts, kFilters,
                                {Opt(E.mf), Opt(E.arcDir, "xxx"), Opt(kTempFileDir, "xxx"), Opt(E.copyOutput, "xxx"),
                                 Opt(kCpd, "xxx")}}),
                .options = kObjectTails,
                .featureKey = "recover"}},
    .options = TransferOptionsOf(&CpArgs::transfer, {&E.dryRun,
                                    &kTempFileDir,
                                    &E.link,
                                    &kR,
                                    &kStrictUrl,
                                    &shared::EncodingType(),
                                    On(kRecover, &CpArgs::recover),
                                    &kF,
                                    &E.fr,
                                    &kU,
                                    &E.crr,
                                    &E.vlength,
                                    &E.vmd5,
                                    &kFlat,
                                    &kCpd,
                                    &E.copyJobs,
                                    &E.copyParts,
                                    &kVersionId,
                                    &kPs,
                                    &kThreshold,
                                    &E.meta,
                                    &E.acl,
                                    &E.sc,
                                    &E.include,
                                    &E.exclude,
                                    &E.at,
                                    &kDisableDirObject,
                                    &E.timeRange,
                                    &E.mf,
                                    &E.arcDir,
                                    &E.copyOutput,
                                    &E.snapshot,
                                    On(kClear, &CpArgs::clear),
                                    &kDelete,
                                    &shared::kConfig,
                                    &shared::kCredentials,
                                    &shared::kPayer,
                                    On(kMsm, &CpArgs::msm)}),
    .words = WordsIn<&CpArgs::transfer, &TransferArgs::urls>(2, TransferUrlsSound),
    .run = RunCp,
};

}  // namespace orvex::storagetool::commands::transfers
