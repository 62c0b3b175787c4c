#include "storagetool/command/abort_command.h"

#include <chrono>

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/listing_markers.h"
#include "storagetool/command/batch_object.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/recursive_command.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/command/task_result.h"
#include "vltclient/multipart_inputs.h"

namespace orvex::storagetool::command {
namespace {

class AbortCommand : public RecursiveCommand {
 public:
  AbortCommand()
      : RecursiveCommand("abort", {"cloud_url [options...]"}, "abort multipart uploads", false),
        features_(LoadBatchFeatures("abort")) {
    define = [this](FlagSet& flags) {
      init();
      flags.Bool(&recursive, "r", false, "");
      flags.Bool(&force, "f", false, "");
      flags.Bool(&forceRecord, "fr", false, "");
      flags.Int(&jobs, "j", 0, "");
      flags.String(&uploadId_, "u", "", "");
      flags.String(&encodingType, "encoding-type", "", "");
      flags.String(&outDir, "o", "", "");
      DefinePayer(flags, features_, &payer);
    };
    help = [this] { printAbortHelp(); };
    action = [this] {
      Actions a;
      a.checkParam = [this](const std::string&) { return CheckPayer(payer); };
      a.confirmSingle = [](const std::string& bucket, const std::string& key) {
        return confirm(fmt::format("Do you want abort multipart upload [{}] in the bucket [{}] ? Please input (y/n) to "
                                   "confirm:",
                                   key, bucket));
      };
      a.single = [this](const std::string& bucket, const std::string& key, int mode) -> common::Result<> {
        if (!abortMultipartUploadNew(bucket, key, uploadId_, mode)) return assist::FailNamed(common::ErrKind::Executed);
        return {};
      };
      a.batch = [this](const std::string& bucket, const std::string& prefix) {
        return recursiveAction(
            [&](concurrent::Pool& pool, progress::SingleBarChan& bar) { return submitAbortTaskNew(bucket, prefix, pool, bar); },
            [&](const vltclient::Error& err) {
              logError(err, Level::ERROR, fmt::format("\nList multipart uploads in the bucket [{}] to abort failed", bucket));
            },
            [this] { return RecordStartWithHeaders(*this, "upload id"); }, true);
      };
      a.recordStart = [this] { return RecordStartWithHeaders(*this, "upload id"); };
      return chooseAction(a);
    };
  }

 private:
  bool abortMultipartUploadNew(const std::string& bucket, const std::string& key, const std::string& upload, int mode) {
    ObjectTask task{bucket, key, ""};
    task.detail = fmt::format("upload id [{}]", upload);
    task.call = [&]() -> vltclient::Result<vltclient::BaseModel> {
      vltclient::AbortMultipartUploadInput input;
      input.Bucket = bucket;
      input.Key = key;
      input.UploadId = upload;
      return vltClient()->AbortMultipartUpload(&input, payerOptions());
    };
    task.printOk = [&](int64_t cost, const vltclient::BaseModel& reply) {
      const std::string line = fmt::format("Abort multipart upload [{}] in the bucket [{}] successfully, cost [{}], "
                                           "request id [{}]",
                                           key, bucket, cost, reply.RequestId);
      printLine(line);
      doLog(Level::INFO, line);
    };
    task.printFailed = [&](int64_t cost, const vltclient::Error& error) {
      logError(error, Level::INFO,
               fmt::format("Abort multipart upload [{}] in the bucket [{}] failed, cost [{}]", key, bucket, cost));
    };
    return RunObjectTask(*this, mode, task);
  }

  Submitted submitAbortTaskNew(const std::string& bucket, const std::string& prefix, concurrent::Pool& pool,
                               progress::SingleBarChan& bar) {
    Submitted out;
    vltclient::ListMultipartUploadsInput input;
    input.Bucket = bucket;
    input.Prefix = prefix;
    input.MaxUploads = 1000;
    if (encodingType == "url") input.EncodingType = "url";
    [&] {
      assist::ListingMarkers markers;
      while (!aborted()) {
        const auto start = std::chrono::steady_clock::now();
        auto page = vltClient()->ListMultipartUploads(&input, payerOptions());
        if (!page) {
          out.listError = page.error();
          return;
        }
        doLog(Level::INFO,
              fmt::format("List multipart uploads in the bucket [{}] to abort successfully, cost [{}], request id [{}]",
                          bucket,
                          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                              .count(),
                          page->RequestId));
        for (const auto& u : page->Uploads) {
          if (aborted()) return;
          if (!force && !confirm(fmt::format("Do you want abort multipart upload [{}] ? Please input (y/n) to confirm:",
                                             u.Key))) {
            continue;
          }
          ++out.count;
          pool.ExecuteFunc([this, bucket, key = u.Key, id = u.UploadId, &bar] {
            handleResult(abortMultipartUploadNew(bucket, key, id, 2), bar);
          });
        }
        if (!page->IsTruncated) {
          doLog(Level::INFO, fmt::format("List multipart uploads to abort finished, bucket [{}], prefix [{}], marker "
                                         "[{}], uploadIdMarker [{}]",
                                         bucket, prefix, input.KeyMarker, input.UploadIdMarker));
          return;
        }
        // A truncated page that names no next position would list itself again.
        if (page->NextKeyMarker.empty() && page->NextUploadIdMarker.empty()) return;
        if (!markers.advance(page->NextKeyMarker, page->NextUploadIdMarker)) {
          out.listError = vltclient::Error::Client(assist::keyMarkerRepeatedText(bucket, input.KeyMarker));
          return;
        }
        input.KeyMarker = page->NextKeyMarker;
        input.UploadIdMarker = page->NextUploadIdMarker;
      }
    }();
    if (aborted()) {
      doLog(Level::ERROR,
            "Abort to scan due to unexpected 4xx error, please check the failed manifest files to locate the root cause");
    }
    return out;
  }

  void printAbortHelp() {
    PrintBatchHelp(features_, "abort multipart uploads",
                   {{"vltutil abort vlt://bucket/key -u=xxx [-f] [-fr] [-o=xxx] [-config=xxx]"},
                    {"vltutil abort vlt://bucket/[prefix] -r [-f] [-o=xxx] [-j=1] [-config=xxx]"}},
                   {{"-u=xxx", "the ID of the multipart upload to be aborted"},
                    {"-r", "batch abort multipart uploads by prefix"},
                    {"-f", "force mode, the progress will not be suspended while a multipart upload is to be aborted"},
                    {"-fr", "force to generate the record files when aborting one multipart upload"},
                    {"-j=1", "the maximum number of concurrent abort jobs, the default value can be set in the config "
                             "file"},
                    {"-o=xxx", "the output dir, used to record the abort results"},
                    {"-encoding-type=url", "encoding of file names. The value is url. If this option is not specified, "
                                           "the file names are not encoded."},
                    {"-config=xxx", "the path to the custom config file when running this command"}});
  }

  BatchFeatures features_;
  std::string uploadId_;
};

}  // namespace

std::shared_ptr<Command> initAbortNew() { return std::make_shared<AbortCommand>(); }

}  // namespace orvex::storagetool::command
