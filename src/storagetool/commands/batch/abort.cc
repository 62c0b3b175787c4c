#include "storagetool/commands/batch/abort.h"

#include <chrono>

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/listing_markers.h"
#include "storagetool/assist/text.h"
#include "storagetool/assist/times.h"
#include "storagetool/command/batch_object.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/declared_recursive.h"
#include "storagetool/command/recursive_command.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/command/shared_options.h"
#include "storagetool/command/task_result.h"
#include "vltclient/multipart_inputs.h"

namespace orvex::storagetool::commands::batch {
namespace {

namespace shared = command::shared;
using command::doLog;
using command::Level;
using command::logError;
using command::OptionSpec;
using command::OptionType;
using command::printLine;
using command::RecursiveCommand;
using command::vltClient;
using Submitted = RecursiveCommand::Submitted;

// One run of abort: the command and its -u.
struct Abort {
  RecursiveCommand& cmd;

  bool abortMultipartUploadNew(const std::string& bucket, const std::string& key, const std::string& upload, int mode) {
    command::ObjectTask task{bucket, key, ""};
    task.detail = fmt::format("upload id [{}]", upload);
    task.call = [&]() -> vltclient::Result<vltclient::BaseModel> {
      vltclient::AbortMultipartUploadInput input;
      input.Bucket = bucket;
      input.Key = key;
      input.UploadId = upload;
      return vltClient()->AbortMultipartUpload(&input, cmd.payerOptions());
    };
    task.printOk = [&](int64_t cost, const vltclient::BaseModel& reply) {
      const std::string line = fmt::format("Abort multipart upload [{}] in the bucket [{}] successfully, cost [{}], "
                                           "request id [{}]",
                                           key, bucket, cost, reply.RequestId);
      printLine(assist::TerminalText(line));
      doLog(Level::INFO, line);
    };
    task.printFailed = [&](int64_t cost, const vltclient::Error& error) {
      logError(error, Level::INFO,
               fmt::format("Abort multipart upload [{}] in the bucket [{}] failed, cost [{}]", key, bucket, cost));
    };
    return command::IsDone(command::RunObjectTask(cmd, mode, task));
  }

  Submitted submitAbortTaskNew(const std::string& bucket, const std::string& prefix, concurrent::Pool& pool,
                               progress::SingleBarChan& bar) {
    Submitted out;
    vltclient::ListMultipartUploadsInput input;
    input.Bucket = bucket;
    input.Prefix = prefix;
    input.MaxUploads = 1000;
    if (cmd.encodingType == "url") input.EncodingType = "url";
    [&] {
      assist::ListingMarkers markers;
      while (!cmd.aborted()) {
        const auto start = std::chrono::steady_clock::now();
        auto page = vltClient()->ListMultipartUploads(&input, cmd.payerOptions());
        if (!page) {
          out.listError = page.error();
          return;
        }
        doLog(Level::INFO,
              fmt::format("List multipart uploads in the bucket [{}] to abort successfully, cost [{}], request id [{}]",
                          bucket,
                          assist::MillisSince(start),
                          page->RequestId));
        for (const auto& u : page->Uploads) {
          if (cmd.aborted()) return;
          if (!cmd.force && !command::confirm(fmt::format("Do you want abort multipart upload [{}] ? Please input (y/n) to confirm:",
                                             u.Key))) {
            continue;
          }
          ++out.count;
          pool.ExecuteFunc([this, bucket, key = u.Key, id = u.UploadId, &bar] {
            command::handleResult(abortMultipartUploadNew(bucket, key, id, 2), bar);
          });
        }
        if (!page->IsTruncated) {
          doLog(Level::INFO, fmt::format("List multipart uploads to abort finished, bucket [{}], prefix [{}], marker "
                                         "[{}], uploadIdMarker [{}]",
                                         bucket, prefix, input.KeyMarker, input.UploadIdMarker));
          return;
        }
        if (!markers.advance(page->NextKeyMarker, page->NextUploadIdMarker)) {
          out.listError = vltclient::Error::Client(assist::keyMarkerRepeatedText(bucket, input.KeyMarker));
          return;
        }
        input.KeyMarker = page->NextKeyMarker;
        input.UploadIdMarker = page->NextUploadIdMarker;
      }
    }();
    if (cmd.aborted()) {
      doLog(Level::ERROR,
            "Abort to scan due to unexpected 4xx error, please check the failed manifest files to locate the root cause");
    }
    return out;
  }
};

common::Result<> RunAbort(command::Invocation& in) {
  auto& cmd = in.As<RecursiveCommand>();
  Abort run{cmd};
  // Still filled by the options typed after the URL.
  const std::string& uploadId = in.options.Text("u");
  RecursiveCommand::Actions a;
  a.checkParam = [&cmd](const std::string&) { return command::CheckPayer(cmd.payer); };
  a.confirmSingle = [](const std::string& bucket, const std::string& key) {
    return command::confirm(fmt::format("Do you want abort multipart upload [{}] in the bucket [{}] ? Please input "
                                        "(y/n) to confirm:",
                                        key, bucket));
  };
  a.single = [&run, &uploadId](const std::string& bucket, const std::string& key, int mode) -> common::Result<> {
    if (!run.abortMultipartUploadNew(bucket, key, uploadId, mode)) return assist::FailNamed(common::ErrKind::Executed);
    return {};
  };
  a.batch = [&run, &cmd](const std::string& bucket, const std::string& prefix) {
    return cmd.recursiveAction(
        [&](concurrent::Pool& pool, progress::SingleBarChan& bar) { return run.submitAbortTaskNew(bucket, prefix, pool, bar); },
        [&](const vltclient::Error& err) {
          logError(err, Level::ERROR, fmt::format("\nList multipart uploads in the bucket [{}] to abort failed", bucket));
        },
        [&cmd] { return command::RecordStartWithHeaders(cmd, "upload id"); }, true);
  };
  a.recordStart = [&cmd] { return command::RecordStartWithHeaders(cmd, "upload id"); };
  return cmd.chooseAction(a);
}

const OptionSpec kUploadId{.name = "u",
                           .type = OptionType::Text,
                           .help = {{"-u=xxx", "the ID of the multipart upload to be aborted"}}};
const OptionSpec kR = command::Described(shared::Recursive(), "batch abort multipart uploads by prefix");
const OptionSpec kF = command::Described(
    shared::Force(), "force mode, the progress will not be suspended while a multipart upload is to be aborted");
const OptionSpec kFr = command::Described(shared::ForceRecord(),
                                          "force to generate the record files when aborting one multipart upload");
const OptionSpec kJ = command::Described(
    shared::Jobs(), "the maximum number of concurrent abort jobs, the default value can be set in the config file");
const OptionSpec kO = command::Described(shared::OutputDir(), "the output dir, used to record the abort results");

}  // namespace

const command::CommandSpec kAbort{
    .word = "abort",
    .description = "abort multipart uploads",
    .usage = {"cloud_url [options...]"},
    .summary = "abort multipart uploads",
    .syntax = {{"Syntax 1:",
                {"vlt://bucket/key", command::Req(kUploadId, "xxx"), command::Opt(kF), command::Opt(kFr),
                 command::Opt(kO, "xxx")},
                {&shared::kConfig, &shared::kCredentials, &shared::kPayer}},
               {"Syntax 2:",
                {"vlt://bucket/[prefix]", command::Req(kR), command::Opt(kF), command::Opt(kO, "xxx"),
                 command::Opt(kJ, "1")},
                {&shared::kConfig, &shared::kCredentials, &shared::kPayer}}},
    .options = {&kUploadId, &kR, &kF, &kFr, &kJ, &kO, &shared::EncodingType(), &shared::kConfig, &shared::kCredentials,
                &shared::kPayer},
    .run = RunAbort,
    .make = command::MakeDeclaredRecursive,
};

}  // namespace orvex::storagetool::commands::batch
