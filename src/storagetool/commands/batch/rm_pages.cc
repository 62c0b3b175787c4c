// `rm -r` on an ordinary bucket: the listing submits one multi-object
// delete per page, so one request removes up to 1000 keys.
#include <chrono>

#include <fmt/format.h>

#include "storagetool/assist/listing_markers.h"
#include "storagetool/assist/times.h"
#include "storagetool/framework/object_task.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/delete_reply.h"
#include "storagetool/commands/batch/rm.h"
#include "storagetool/concurrent/pool.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/progress/context.h"
#include "vltclient/object_inputs.h"

namespace orvex::storagetool::commands::batch {

using namespace framework;
namespace {

using Page = std::vector<vltclient::ObjectToDelete>;

}  // namespace

// The submit callback borrows bucket and prefix by reference, so it must finish before this call
// returns; the page tasks it queues take their own copy of the bucket.
common::Result<> RmRun::deleteByPages(const std::string& bucket, const std::string& prefix) {
  return recursiveAction(
      batch,
      [&](concurrent::Pool& pool, progress::SingleBarChan& bar) {
        return submitDeleteTask(bucket, prefix, pool, bar);
      },
      fmt::format("\nList objects in the bucket [{}] to delete failed", bucket),
      [this] { return RecordStartWithHeaders(batch.reports, "version id"); }, false);
}

Submitted RmRun::submitDeleteTask(const std::string& bucket, const std::string& prefix, concurrent::Pool& pool,
                                  progress::SingleBarChan& bar) {
  Submitted out;
  // out.count goes in by reference and grows page by page, so when a listing fails half way, out
  // holds both the error and the number of entries already handed to the pool.
  out.listError = batch.args.versions ? submitDeleteVersionsTask(bucket, prefix, pool, bar, out.count)
                                      : submitDeleteObjectsTask(bucket, prefix, pool, bar, out.count);
  // An abort by itself ends the listing loops without an error, so this line is what tells the
  // user why the scan stopped.
  if (batch.reports.aborted()) {
    doLog(Level::ERROR,
          "Abort to scan due to unexpected 4xx error, please check the failed manifest files to locate the root cause");
  }
  return out;
}

// Lists one prefix page by page and queues one delete task per page that has entries. With posix
// set it calls itself for the sub-prefixes of a page before asking for the next page, so the walk
// is depth first: input and markers belong to one level, counter is shared by the whole walk.
std::optional<vltclient::Error> RmRun::submitDeleteObjectsTask(const std::string& bucket, const std::string& prefix,
                                                               concurrent::Pool& pool, progress::SingleBarChan& bar,
                                                               int64_t& counter) {
  auto input = FirstListingPage<vltclient::ListObjectsInput>(bucket, prefix, batch.args.posix, batch.args.encodingType);
  assist::ListingMarkers markers(input.Marker);
  // Checked between pages: a page listed before the abort is still queued, and sendPage then
  // records its entries instead of deleting them.
  while (!batch.reports.aborted()) {
    const auto start = batch.ctx.clock.steady();
    auto listed = batch.ctx.client->ListObjects(&input, batch.ctx.payerOptions());
    if (!listed) return listed.error();
    doLog(Level::INFO, fmt::format("List objects in the bucket [{}] to delete successfully, cost [{}], request id [{}]",
                                   bucket, MillisSince(batch.ctx.clock, start), listed->RequestId));
    Page page;
    for (const auto& c : listed->Contents) {
      // With force set the short circuit skips the prompt. A declined key is neither counted nor
      // sent, and the scan goes on.
      if (!batch.args.force && !batch.ctx.console.confirm(fmt::format("Do you want delete object [{}] ? Please input (y/n) to confirm:", c.Key))) {
        continue;
      }
      ++counter;
      page.push_back({c.Key, ""});
    }
    if (!page.empty()) {
      // The task owns its bucket copy and the moved page, as it may run after this iteration is
      // over. bar is borrowed and must outlive the tasks in the pool.
      pool.ExecuteFunc([this, bucket, page = std::move(page), &bar] { deleteMultiObjects(bucket, page, bar); });
    }
    if (batch.args.posix) {
      for (const std::string& sub : listed->CommonPrefixes) {
        if (auto err = submitDeleteObjectsTask(bucket, sub, pool, bar, counter)) return err;
      }
    }
    if (!listed->IsTruncated) {
      doLog(Level::INFO, fmt::format("List objects to delete finished, bucket [{}], prefix [{}], marker [{}]", bucket,
                                     prefix, input.Marker));
      return std::nullopt;
    }
    // A truncated page without a next marker goes on after its last entry.
    const std::string next = NextPageMarker(*listed);
    // A marker that does not move on would list the same page again without end, so it becomes an
    // error. input.Marker is replaced after this check because the message names the marker of the
    // current page.
    if (!markers.advance(next)) return vltclient::Error::Client(assist::markerRepeatedText(bucket, input.Marker));
    input.Marker = next;
  }
  return std::nullopt;
}

// The same walk as submitDeleteObjectsTask, but the position is a pair of key and version id: the
// versions of one key can span pages, say from (k, v3) to (k, v7), where the key marker alone
// would seem to stand still.
std::optional<vltclient::Error> RmRun::submitDeleteVersionsTask(const std::string& bucket, const std::string& prefix,
                                                                concurrent::Pool& pool, progress::SingleBarChan& bar,
                                                                int64_t& counter) {
  auto input = FirstListingPage<vltclient::ListVersionsInput>(bucket, prefix, batch.args.posix, batch.args.encodingType);
  assist::ListingMarkers markers(input.KeyMarker, input.VersionIdMarker);
  while (!batch.reports.aborted()) {
    const auto start = batch.ctx.clock.steady();
    auto listed = batch.ctx.client->ListVersions(&input, batch.ctx.payerOptions());
    if (!listed) return listed.error();
    doLog(Level::INFO, fmt::format("List objects in the bucket [{}] to delete successfully, cost [{}], request id [{}]",
                                   bucket, MillisSince(batch.ctx.clock, start), listed->RequestId));
    Page page;
    // Object versions and delete markers share one page and one counter, so offer has to run over
    // both lists before page is moved into the task.
    auto offer = [&](const std::string& kind, const std::string& key, const std::string& vid) {
      if (!batch.args.force && !batch.ctx.console.confirm(fmt::format("Do you want delete {} [{}] with version id [{}] ? Please input (y/n) to "
                                         "confirm:",
                                         kind, key, vid))) {
        return;
      }
      ++counter;
      page.push_back({key, vid});
    };
    for (const auto& v : listed->Versions) offer("object", v.Key, v.VersionId);
    for (const auto& m : listed->DeleteMarkers) offer("marker", m.Key, m.VersionId);
    if (!page.empty()) {
      pool.ExecuteFunc([this, bucket, page = std::move(page), &bar] { deleteMultiObjects(bucket, page, bar); });
    }
    if (batch.args.posix) {
      for (const std::string& sub : listed->CommonPrefixes) {
        if (auto err = submitDeleteVersionsTask(bucket, sub, pool, bar, counter)) return err;
      }
    }
    if (!listed->IsTruncated) {
      doLog(Level::INFO, fmt::format("List versioning objects to delete finished, bucket [{}], prefix [{}], marker [{}], "
                                     "versionIdMarker [{}]",
                                     bucket, prefix, input.KeyMarker, input.VersionIdMarker));
      return std::nullopt;
    }
    if (!markers.advance(listed->NextKeyMarker, listed->NextVersionIdMarker)) {
      return vltclient::Error::Client(assist::keyMarkerRepeatedText(bucket, input.KeyMarker));
    }
    input.KeyMarker = listed->NextKeyMarker;
    input.VersionIdMarker = listed->NextVersionIdMarker;
  }
  return std::nullopt;
}

// Body of a pool task. An exception from sendPage becomes a failure of the whole page, recorded
// with status 0, an empty code and the text of the failure.
void RmRun::deleteMultiObjects(const std::string& bucket, const Page& page, progress::SingleBarChan& bar) {
  concurrent::RunCatching([&] { sendPage(bucket, page, bar); },
                          [&](const std::string& failure) { failPage(bucket, page, ErrorInfo{0, "", failure, ""}); });
}

// Each outcome is recorded before it is counted: a recording that throws
// fails the page once.
void RmRun::failPage(const std::string& bucket, const Page& page, const ErrorInfo& error) {
  for (const auto& e : page) {
    batch.reports.failedLogger->doRecord(FailedRecord(bucket, e.Key, VersionText(e.VersionId), -1, error));
  }
  auto& counters = batch.ctx.counters;
  counters.FinishedCount += int64_t(page.size());
  counters.FailedCount += int64_t(page.size());
}

void RmRun::sendPage(const std::string& bucket, const Page& page, progress::SingleBarChan& bar) {
  // Pages queued before an abort still run: they write one record per entry, send no request and
  // leave the counters as they are.
  if (batch.reports.aborted()) {
    for (const auto& e : page) {
      batch.reports.failedLogger->doRecord(fmt::format("Bucket [{}], Key [{}], {}, n/a, n/a, error code [AbortError], error message "
                                         "[Task is aborted], n/a",
                                         bucket, e.Key, VersionText(e.VersionId)));
    }
    return;
  }
  vltclient::DeleteObjectsInput input;
  input.Bucket = bucket;
  input.Objects = page;
  if (batch.args.encodingType == "url") input.EncodingType = "url";
  const auto start = batch.ctx.clock.steady();
  auto out = batch.ctx.client->DeleteObjects(&input, batch.ctx.payerOptions());
  const int64_t cost = MillisSince(batch.ctx.clock, start);
  auto& counters = batch.ctx.counters;
  if (!out) {
    // A failed request counts as one transaction, an answered one as one per entry: a page of 3
    // adds 1 here and 3 below.
    ++counters.Transaction;
    const ErrorInfo info = getErrorInfo(out.error());
    // The statuses handed to the abort check; a 500 is not among them and fails just this page.
    batch.reports.checkAbort(info, {400, 401, 405, 403});
    return failPage(bucket, page, info);
  }
  // Each entry sent has one outcome; the entries the answer does not name failed.
  counters.Transaction += int64_t(page.size());
  const auto outcomes = MatchDeleteReply(page, *out);
  int64_t deleted = 0;
  for (size_t i = 0; i < page.size(); ++i) {
    const auto& sent = page[i];
    const DeleteOutcome& o = outcomes[i];
    if (o.kind == DeleteOutcome::Kind::Deleted) {
      ++deleted;
      batch.reports.succeedLogger->doRecord(
          SucceedRecord(bucket, sent.Key, VersionText(o.deleted->VersionId), cost, out->StatusCode, out->RequestId));
      continue;
    }
    // Both kinds carry the status and request id of the reply as a whole; a refused entry adds its
    // own code and message, an unanswered one the fixed pair.
    const ErrorInfo info = o.kind == DeleteOutcome::Kind::Refused
                               ? ErrorInfo{out->StatusCode, o.refused->Code, o.refused->Message, out->RequestId}
                               : ErrorInfo{out->StatusCode, std::string(kUnansweredCode),
                                           std::string(kUnansweredMessage), out->RequestId};
    const std::string& version = o.kind == DeleteOutcome::Kind::Refused ? o.refused->VersionId : sent.VersionId;
    batch.reports.failedLogger->doRecord(FailedRecord(bucket, sent.Key, VersionText(version), cost, info));
  }
  // Counted after the loop, so a recording that throws midway leaves these for failPage to add.
  // With 3 entries and one refused: finished 3, succeeded 2, failed 1, and the bar moves by 2.
  counters.FinishedCount += int64_t(page.size());
  counters.SucceedCount += deleted;
  counters.FailedCount += int64_t(page.size()) - deleted;
  bar.Send64(deleted);
}

}  // namespace orvex::storagetool::commands::batch
