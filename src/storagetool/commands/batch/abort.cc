/*
 * Aborts one multipart upload named by key and upload id, or walks the listing of unfinished
 * uploads under a prefix and queues an abort for each. RunAbort parses the URL, builds the reports
 * and the batch, and hands chooseAction a set of callbacks for the two flows. Both flows end in
 * abortMultipartUpload, which wraps the client call with its success and failure texts. In the
 * batch flow one task lists and asks for confirmation while pool workers send the aborts. The
 * reports are shared by both sides: once they say aborted, the listing stops submitting.
 */
#include "storagetool/commands/batch/abort.h"

#include <chrono>

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/listing_markers.h"
#include "storagetool/assist/text.h"
#include "storagetool/assist/times.h"
#include "storagetool/framework/object_task.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/object_batch.h"
#include "storagetool/framework/run_context.h"
#include "storagetool/framework/url_args.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/framework/shared_options.h"
#include "storagetool/framework/task_result.h"
#include "vltclient/multipart_inputs.h"

namespace orvex::storagetool::commands::batch {
namespace {

namespace shared = framework::shared;
using framework::doLog;
using framework::Level;
using framework::OptionSpec;
using framework::OptionType;
using framework::BatchArgs;
using framework::On;
using framework::ReportArgs;
using framework::Submitted;

constexpr std::string_view kWord = "abort";

// The records' third field.
std::string UploadIdText(const std::string& upload) { return fmt::format("upload id [{}]", upload); }

// uploadId is read by the single flow alone; a batch takes its ids from the listing.
struct AbortArgs {
  framework::LineWords url;
  std::string uploadId;
  BatchArgs batch;
  ReportArgs reports;
};

// One run of abort over its batch.
struct Abort {
  const framework::ObjectBatch& batch;

  // Runs one abort and reports it through RunObjectTask. The callbacks capture the parameters and
  // the local task by reference, so they must not be kept beyond this call. The batch passes mode
  // 2, while the single flow forwards the mode chooseAction gives it.
  framework::ObjectResult abortMultipartUpload(const std::string& bucket, const std::string& key, const std::string& upload, int mode) {
    framework::ObjectTask task{bucket, key, ""};
    // The upload id travels as the detail, and the third field of the task stays empty. The text
    // has the same form as the one submitAbortTask passes to CatchingObjectTask, so records from
    // either path read alike.
    task.detail = UploadIdText(upload);
    task.call = [&]() -> vltclient::Result<vltclient::BaseModel> {
      vltclient::AbortMultipartUploadInput input;
      input.Bucket = bucket;
      input.Key = key;
      input.UploadId = upload;
      return batch.ctx.client->AbortMultipartUpload(&input, batch.ctx.payerOptions());
    };
    task.printOk = [&](int64_t cost, const vltclient::BaseModel& reply) {
      const std::string line = fmt::format("Abort multipart upload [{}] in the bucket [{}] successfully, cost [{}], "
                                           "request id [{}]",
                                           key, bucket, cost, reply.RequestId);
      // The console gets the line through TerminalText, as the key comes from outside; the log
      // gets it as formatted.
      batch.ctx.console.line(assist::TerminalText(line));
      doLog(Level::INFO, line);
    };
    task.failedText = [&](int64_t cost) {
      return fmt::format("Abort multipart upload [{}] in the bucket [{}] failed, cost [{}]", key, bucket, cost);
    };
    return framework::RunObjectTask(batch.reports, mode, task);
  }

  // Lists page by page and queues one abort per upload. Returns how many were queued, plus the
  // listing's error if it broke off. An error on a later page does not take back aborts queued
  // from earlier ones, so count can be above zero with listError set.
  Submitted submitAbortTask(const std::string& bucket, const std::string& prefix, concurrent::Pool& pool,
                               progress::SingleBarChan& bar) {
    Submitted out;
    vltclient::ListMultipartUploadsInput input;
    input.Bucket = bucket;
    input.Prefix = prefix;
    input.MaxUploads = 1000;
    // Only the word url is sent on; with any other value the request carries no encoding type.
    if (batch.args.encodingType == "url") input.EncodingType = "url";
    // The loop sits in a lambda called on the spot, so that its returns leave both loops at once
    // and still reach the check for an aborted run below.
    [&] {
      assist::ListingMarkers markers;
      while (!batch.reports.aborted()) {
        const auto start = batch.ctx.clock.steady();
        auto page = batch.ctx.client->ListMultipartUploads(&input, batch.ctx.payerOptions());
        if (!page) {
          out.listError = page.error();
          return;
        }
        doLog(Level::INFO,
              fmt::format("List multipart uploads in the bucket [{}] to abort successfully, cost [{}], request id [{}]",
                          bucket,
                          framework::MillisSince(batch.ctx.clock, start),
                          page->RequestId));
        for (const auto& u : page->Uploads) {
          // Checked again for each upload, since workers may trip the abort while a page of up to
          // 1000 is being queued or a prompt is waiting.
          if (batch.reports.aborted()) return;
          // With force the prompt is not reached. Without it the question is asked here on the
          // listing task, so paging waits for the answer while aborts already queued can go on. A
          // declined upload is neither counted nor queued.
          if (!batch.args.force && !batch.ctx.console.confirm(fmt::format("Do you want abort multipart upload [{}] ? Please input (y/n) to confirm:",
                                             u.Key))) {
            continue;
          }
          // Counts queued aborts, not listed uploads: with three listed and one declined, count is
          // 2.
          ++out.count;
          // The strings are copied because page is gone by the time a worker may run. The run
          // object and the bar are only referred to, so both must outlive the pool's tasks.
          pool.ExecuteFunc([this, bucket, key = u.Key, id = u.UploadId, &bar] {
            // The id is what tells uploads apart: one key can have several unfinished uploads,
            // each aborted on its own.
            const auto task = [&] { return abortMultipartUpload(bucket, key, id, 2); };
            framework::handleResult(framework::CatchingObjectTask(batch.reports, bucket, key, UploadIdText(id), task),
                                    batch.ctx.counters, bar);
          });
        }
        // The last page is recognised before the markers are looked at, so its next markers play
        // no part.
        if (!page->IsTruncated) {
          doLog(Level::INFO, fmt::format("List multipart uploads to abort finished, bucket [{}], prefix [{}], marker "
                                         "[{}], uploadIdMarker [{}]",
                                         bucket, prefix, input.KeyMarker, input.UploadIdMarker));
          return;
        }
        // A listing that claims more pages but does not move on would loop for ever; it ends with
        // an error instead. The text names the marker just used, so input must not be updated
        // before this.
        if (!markers.advance(page->NextKeyMarker, page->NextUploadIdMarker)) {
          out.listError = vltclient::Error::Client(assist::keyMarkerRepeatedText(bucket, input.KeyMarker));
          return;
        }
        // Both markers move together, because a page can end between two uploads of one key. If it
        // ends after the first upload of key a, the key marker alone could not say where to
        // resume.
        input.KeyMarker = page->NextKeyMarker;
        input.UploadIdMarker = page->NextUploadIdMarker;
      }
    }();
    // Reached however the loop was left, including when the abort came during the last page.
    if (batch.reports.aborted()) {
      doLog(Level::ERROR,
            "Abort to scan due to unexpected 4xx error, please check the failed manifest files to locate the root cause");
    }
    return out;
  }
};

// A bad URL returns before the reports exist. The batch, the run and the callbacks hold references
// to locals of this function, so chooseAction has to finish with them before it returns.
common::Result<> RunAbort(const AbortArgs& args, framework::RunContext& ctx) {
  auto url = framework::BucketAndKeyOf(args.url, ctx);
  if (!url) return common::Fail(url.error());
  framework::RunReports reports(ctx, kWord, args.reports);
  const framework::ObjectBatch batch{ctx, reports, args.batch};
  Abort run{batch};
  framework::Actions a;
  a.checkParam = [&ctx](const std::string&) { return framework::PayerChecked(ctx.payer); };
  a.confirmSingle = [&ctx](const std::string& bucket, const std::string& key) {
    return ctx.console.confirm(fmt::format("Do you want abort multipart upload [{}] in the bucket [{}] ? Please input "
                                        "(y/n) to confirm:",
                                        key, bucket));
  };
  // The only place where the id typed with -u is used.
  a.single = [&run, &args](const std::string& bucket, const std::string& key, int mode) {
    return framework::SingleResult(run.abortMultipartUpload(bucket, key, args.uploadId, mode));
  };
  a.batch = [&run, &batch, &reports](const std::string& bucket, const std::string& prefix) {
    return framework::recursiveAction(
        batch,
        [&](concurrent::Pool& pool, progress::SingleBarChan& bar) { return run.submitAbortTask(bucket, prefix, pool, bar); },
        fmt::format("\nList multipart uploads in the bucket [{}] to abort failed", bucket),
        [&reports] { return framework::RecordStartWithHeaders(reports, "upload id"); }, true);
  };
  a.recordStart = [&reports] { return framework::RecordStartWithHeaders(reports, "upload id"); };
  return framework::chooseAction(batch, *url, a);
}

const OptionSpec kUploadId{.name = "u",
                           .type = OptionType::Text,
                           .help = {{"-u=xxx", "the ID of the multipart upload to be aborted"}}};
const OptionSpec kR = framework::Described(shared::Recursive(), "batch abort multipart uploads by prefix");
const OptionSpec kF = framework::Described(
    shared::Force(), "force mode, the progress will not be suspended while a multipart upload is to be aborted");
const OptionSpec kFr = framework::Described(shared::ForceRecord(),
                                          "force to generate the record files when aborting one multipart upload");
const OptionSpec kJ = framework::Described(
    shared::Jobs(), "the maximum number of concurrent abort jobs, the default value can be set in the config file");
const OptionSpec kO = framework::Described(shared::OutputDir(), "the output dir, used to record the abort results");

}  // namespace

const framework::CommandSpec kAbort{
    .word = kWord,
    .description = "abort multipart uploads",
    .usage = {"cloud_url [options...]"},
    .summary = "abort multipart uploads",
    .syntax = {{"Syntax 1:",
                {"vlt://bucket/key", framework::Req(kUploadId, "xxx"), framework::Opt(kF), framework::Opt(kFr),
                 framework::Opt(kO, "xxx")},
                {&shared::kConfig, &shared::kCredentials, &shared::kPayer}},
               {"Syntax 2:",
                {"vlt://bucket/[prefix]", framework::Req(kR), framework::Opt(kF), framework::Opt(kO, "xxx"),
                 framework::Opt(kJ, "1")},
                {&shared::kConfig, &shared::kCredentials, &shared::kPayer}}},
    .options = {On(kUploadId, &AbortArgs::uploadId), On(kR, &AbortArgs::batch, &BatchArgs::recursive),
                On(kF, &AbortArgs::batch, &BatchArgs::force), On(kFr, &AbortArgs::reports, &ReportArgs::forceRecord),
                On(kJ, &AbortArgs::batch, &BatchArgs::jobs), On(kO, &AbortArgs::reports, &ReportArgs::outDir),
                On(shared::EncodingType(), &AbortArgs::batch, &BatchArgs::encodingType), &shared::kConfig,
                &shared::kCredentials, &shared::kPayer},
    .words = framework::UrlIn<&AbortArgs::url>(),
    .run = RunAbort,
};

}  // namespace orvex::storagetool::commands::batch
