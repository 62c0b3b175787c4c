#include "storagetool/commands/batch/clear.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <mutex>

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/sizes.h"
#include "storagetool/framework/object_task.h"
#include "storagetool/framework/command_line_checks.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/declaration.h"
#include "storagetool/framework/run_context.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/framework/shared_options.h"
#include "storagetool/concurrent/routine_pool.h"
#include "storagetool/progress/bar.h"
#include "storagetool/progress/context.h"
#include "storagetool/transfer/checkpoint_files.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "vltclient/multipart_inputs.h"

namespace fs = std::filesystem;

namespace orvex::storagetool::commands::batch {

using namespace framework;

bool isDownloadTemporary(std::string_view path) { return path.ends_with(".vlt.temp"); }

namespace {

enum class Kind { Upload = 0, Download = 1, Copy = 2 };

struct KindWords {
  const char* folder;
  const char* gerund;
  const char* during;
};

KindWords Words(Kind kind) {
  switch (kind) {
    case Kind::Download: return {"download", "downloading", ""};
    case Kind::Copy: return {"copy", "copying", "Copying"};
    default: return {"upload", "uploading", "Uploading"};
  }
}

bool IsEntry(const std::string& path, bool wantFolder) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) == wantFolder;
}

// Whether the recorded upload is gone: aborted now, or already unknown to
// the service (404). Any other refusal keeps the record for a later run.
bool abortRecordedUpload(vltclient::VltClient& client, const std::string& bucket, const std::string& key,
                         const std::string& uploadId, const char* during) {
  if (bucket.empty() || key.empty() || uploadId.empty()) return true;
  vltclient::AbortMultipartUploadInput input;
  input.Bucket = bucket;
  input.Key = key;
  input.UploadId = uploadId;
  auto out = client.AbortMultipartUpload(&input);
  if (out) {
    doLog(Level::DEBUG, fmt::format("Abort multipart upload [{}] in the bucket [{}] successfully, request id [{}]", key,
                                    bucket, out->RequestId));
    return true;
  }
  const bool gone = getErrorInfo(out.error()).status == 404;
  if (!gone) {
    doLog(Level::DEBUG, fmt::format("Abort multipart upload [{}] in the bucket [{}] failed, {}", key, bucket,
                                    out.error().Message()));
  }
  doLog(Level::ERROR, fmt::format("Abort multipart upload [{}] in the bucket [{}] failed in {}, {}", key, bucket,
                                  during, out.error().Message()));
  return gone;
}

// One record file: clean up what it names, then delete it.
bool clearOne(vltclient::VltClient& client, const std::string& path, Kind kind) {
  // A record that cannot be read or parsed names nothing: only the file goes.
  const char* during = Words(kind).during;
  if (kind == Kind::Download) {
    transfer::DownloadFileCheckpoint record;
    if (transfer::loadCheckpoint(path, record)) {
      const std::string& temp = record.TempFileInfo.TempFileUrl;
      if (!temp.empty() && isDownloadTemporary(temp) && IsEntry(temp, false) && ::unlink(temp.c_str()) != 0) {
        return false;
      }
    }
  } else if (kind == Kind::Copy) {
    transfer::CopyObjectCheckpoint record;
    if (transfer::loadCheckpoint(path, record) &&
        !abortRecordedUpload(client, record.DestinationBucket, record.DestinationKey, record.UploadId, during)) {
      return false;
    }
  } else {
    transfer::UploadFileCheckpoint record;
    if (transfer::loadCheckpoint(path, record) &&
        !abortRecordedUpload(client, record.Bucket, record.Key, record.UploadId, during)) {
      return false;
    }
  }
  return ::unlink(path.c_str()) == 0;
}

// Every record file below `sub`, depth first, names in lexical order,
// links not followed.
common::Result<std::vector<std::string>> walk(const std::string& sub) {
  std::vector<std::string> files;
  std::error_code ec;
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(sub, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
  if (ec) return common::Fail(common::CliErrorType{fmt::format("read folder [{}] failed, {}", sub, ec.message())});
  std::sort(entries.begin(), entries.end());
  for (const fs::path& p : entries) {
    if (IsEntry(p.string(), true)) {
      auto inner = walk(p.string());
      if (!inner) return inner;
      files.insert(files.end(), inner->begin(), inner->end());
    } else if (!transfer::IsCheckpointTempFile(p.filename().string())) {
      files.push_back(p.string());
    }
  }
  return files;
}

common::Result<> clearCheckpointDir(RunContext& ctx, const std::string& sub, Kind kind) {
  ctx.printStart();
  concurrent::RoutinePool pool(ctx.settings.defaultJobs, ctx.settings.jobsCacheCount);
  auto bar = progress::NewBar(ctx.settings.showProgressBar, ctx.counters);
  bar->SetTemplate("{{bar .}} {{percent . }} {{counter . }} {{crtime . }}");
  auto files = walk(sub);
  const std::vector<std::string> paths = files ? *files : std::vector<std::string>{};
  std::vector<char> ok(paths.size(), 0);
  auto& counters = ctx.counters;
  for (size_t i = 0; i < paths.size(); ++i) {
    pool.ExecuteFunc([&, i] {
      // One that throws (out of memory, say) stays a failed path.
      concurrent::RunCatching([&] { ok[i] = clearOne(*ctx.client, paths[i], kind); }, [&](const std::string& failure) {
        doLog(Level::ERROR, fmt::format("Clear the checkpoint file [{}] failed, {}", paths[i], failure));
      });
      ++counters.FinishedCount;
      if (ok[i]) {
        ++counters.SucceedCount;
        bar->Send64(1);
      } else {
        ++counters.FailedCount;
      }
    });
  }
  bar->SetTotalCount(int64_t(paths.size()));
  counters.TotalCount = int64_t(paths.size());
  bar->Start();
  pool.ShutDown();
  bar->WaitToFinished();
  ctx.console.line(fmt::format("{:<20}{:<10}{:<20}{:<10}", "Succeed files is: ", counters.SucceedCount.load(),
                               "Failed files is: ", counters.FailedCount.load()));
  int index = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!ok[i]) ctx.console.line(fmt::format("The [{}] failed path: {}", index++, paths[i]));
  }
  if (!files) {
    std::string line = fmt::format("List local files in local folder [{}] failed, {}", sub, files.error().Error());
    doLog(Level::ERROR, line);
    return assist::FailWith(common::ErrKind::Uncompleted, std::move(line));
  }
  if (counters.FailedCount >= 1) return assist::FailNamed(common::ErrKind::Uncompleted);
  return {};
}

struct ClearArgs {
  bool upload = false, download = false, copy = false;
  LineWords folder;  // the checkpoint folder, then the modes typed after it
};

common::Result<> RunClear(const ClearArgs& args, RunContext& ctx) {
  const auto invalid = [](std::string text) { return assist::FailWith(common::ErrKind::InvalidArgs, std::move(text)); };
  std::string folder;
  if (const auto& typed = args.folder.typed; !typed.empty()) {
    folder = typed[0];
    if (auto r = CheckedRest(args.folder, ctx); !r) return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, r.error()));
  } else {
    auto home = assist::Home();
    if (!home) return common::Fail(ErrorFailure(common::ErrKind::Executed, home.error()));
    folder = *home + "/.vltutil_checkpoint";
  }
  // The checks below look at the entry itself, a symbolic link not followed.
  if (IsEntry(folder, false)) {
    return common::Fail(ErrorFailure(common::ErrKind::InvalidArgs, common::CliErrorType{texts::CheckpointFolderIsFile(folder)}));
  }
  const bool upload = args.upload, download = args.download, copy = args.copy;
  if (!upload && !download && !copy) return invalid(texts::Error(texts::kNoClearMode));
  const Kind kind = upload ? Kind::Upload : download ? Kind::Download : Kind::Copy;
  const KindWords words = Words(kind);
  const std::string sub = folder + "/" + words.folder;
  ctx.console.line(fmt::format("Clear checkpoint files for {} in folder [{}]", words.gerund, sub));
  if (!IsEntry(sub, true)) return invalid(texts::Error(texts::ClearNotAFolder(words.gerund, sub)));
  return clearCheckpointDir(ctx, sub, kind);
}

const OptionSpec kUpload{
    .name = "u",
    .type = OptionType::Bool,
    .syntax = " [-u]",
    .help = {{"-u", "delete the part records of all multipart upload jobs"}},
};
const OptionSpec kDownload{
    .name = "d",
    .type = OptionType::Bool,
    .syntax = " [-d]",
    .help = {{"-d", "delete the part records of all multipart download jobs"}},
};
const OptionSpec kCopy{
    .name = "c",
    .type = OptionType::Bool,
    .syntax = " [-c]",
    .help = {{"-c", "delete the part records of all multipart copy jobs"}},
};

}  // namespace

const CommandSpec kClear{
    .word = "clear",
    .group = Group::Additional,
    .availability = Availability::AlwaysOn,
    .description = "delete part records",
    .usage = {"[checkpoint_dir] [options...]"},
    .summary = "delete part records",
    .syntax = {{"Syntax 1:",
                {"[checkpoint_dir]"},
                {&kUpload, &kDownload, &kCopy, &shared::kConfig, &shared::kCredentials, &shared::kPayerShown}}},
    .options = {On(kUpload, &ClearArgs::upload), On(kDownload, &ClearArgs::download), On(kCopy, &ClearArgs::copy),
                &shared::kConfig, &shared::kCredentials, &shared::kPayerShown},
    .words = WordsIn<&ClearArgs::folder>(1, nullptr, true),
    .run = RunClear,
};

}  // namespace orvex::storagetool::commands::batch
