#include "storagetool/framework/object_batch.h"

#include <atomic>
#include <chrono>

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/listing_markers.h"
#include "storagetool/assist/text.h"
#include "storagetool/assist/times.h"
#include "storagetool/framework/object_task.h"
#include "storagetool/framework/bucket_checks.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/service_errors.h"
#include "storagetool/framework/task_result.h"
#include "storagetool/framework/tool_log.h"
#include "storagetool/framework/url_args.h"
#include "storagetool/concurrent/routine_pool.h"
#include "storagetool/progress/context.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "vltclient/bucket_inputs.h"

namespace orvex::storagetool::framework {
namespace {

void LogAbort() {
  doLog(Level::ERROR,
        "Abort to scan due to unexpected 4xx error, please check the failed manifest files to locate the root cause");
}

// The failure's lines come before the reports' closing lines and the task id.
common::Result<> EndReports(const ObjectBatch& batch, common::Result<> result) {
  if (!result) result = common::Fail(ReportNow(batch.ctx.console, result.error()));
  return batch.reports.endLogger(std::move(result));
}

}  // namespace

common::Result<> recursiveAction(const ObjectBatch& batch, const Submitter& submitter,
                                 std::string_view listFailedText,
                                 const std::function<std::chrono::system_clock::time_point()>& recordStartFn,
                                 bool metrics) {
  RunReports& reports = batch.reports;
  const auto start = recordStartFn ? recordStartFn() : reports.recordStart();
  const RunSettings& settings = batch.ctx.settings;
  concurrent::RoutinePool pool(batch.args.jobs > 0 ? batch.args.jobs : settings.defaultJobs, settings.jobsCacheCount);
  auto bar = progress::NewBar(settings.showProgressBar, batch.ctx.counters);
  bar->SetTemplate("{{bar . | tpsBarColor}} {{percent . }} {{tps .}} {{counter . }} {{crtime . }}");
  // Without -f the bar waits for the listing, so prompts are not overdrawn.
  bool started = false;
  if (batch.args.force) {
    bar->Start();
    started = true;
  }
  const Submitted submitted = submitter(pool, *bar);
  doLog(Level::INFO, fmt::format("Total number is [{}]", submitted.count));
  batch.ctx.counters.TotalCount = submitted.count;
  bar->SetTotalCount(submitted.count);
  if (!started) bar->Start();
  pool.ShutDown();
  bar->WaitToFinished();
  if (metrics) {
    reports.recordEndWithMetrics(start, submitted.count);
  } else {
    reports.recordEndAndCnt(start);
  }
  if (submitted.listError) {
    const LoggedError logged = doLogError(*submitted.listError, Level::ERROR, listFailedText);
    return assist::FailWith(common::ErrKind::Uncompleted, assist::TerminalLine(logged.text));
  }
  if (batch.ctx.counters.FailedCount >= 1) return assist::FailNamed(common::ErrKind::Uncompleted);
  return {};
}

Submitted submitListObjectsTask(const ObjectBatch& batch, const std::string& bucket, const std::string& prefix,
                                const std::string& actionName, concurrent::Pool& pool, progress::SingleBarChan& bar,
                                const ObjectAction& action,
                                const std::function<bool(const vltclient::Content&)>& skip) {
  Submitted out;
  const RunReports& reports = batch.reports;
  progress::Context& counters = batch.ctx.counters;
  std::function<std::optional<vltclient::Error>(const std::string&)> walk = [&](const std::string& folder)
      -> std::optional<vltclient::Error> {
    auto input =
        FirstListingPage<vltclient::ListObjectsInput>(bucket, folder, batch.args.posix, batch.args.encodingType);
    assist::ListingMarkers markers(input.Marker);
    for (;;) {
      if (reports.aborted()) return std::nullopt;
      const auto start = batch.ctx.clock.steady();
      auto page = batch.ctx.client->ListObjects(&input, batch.ctx.payerOptions());
      if (!page) return page.error();
      doLog(Level::DEBUG, fmt::format("List objects in the bucket [{}] to {} successfully, cost [{}], request id [{}]",
                                      bucket, actionName, MillisSince(batch.ctx.clock, start), page->RequestId));
      for (const vltclient::Content& c : page->Contents) {
        if (reports.aborted()) return std::nullopt;
        if (skip && skip(c)) continue;
        if (!batch.args.force &&
            !batch.ctx.console.confirm(
                fmt::format("Do you want {} object [{}] ? Please input (y/n) to confirm:", actionName, c.Key))) {
          continue;
        }
        ++out.count;
        pool.ExecuteFunc([&reports = batch.reports, &counters, &bar, action, bucket, key = c.Key] {
          handleResult(CatchingObjectTask(reports, bucket, key, VersionText(""), [&] { return action(bucket, key); }),
                       counters, bar);
        });
      }
      if (batch.args.posix) {
        for (const std::string& sub : page->CommonPrefixes) {
          if (auto err = walk(sub)) return err;
        }
      }
      if (!page->IsTruncated) break;
      const std::string next = NextPageMarker(*page);
      if (!markers.advance(next)) return vltclient::Error::Client(assist::markerRepeatedText(bucket, input.Marker));
      input.Marker = next;
    }
    doLog(Level::INFO, fmt::format("List objects to {} finished, bucket [{}], prefix [{}], marker [{}]", actionName,
                                   bucket, folder, input.Marker));
    return std::nullopt;
  };
  out.listError = walk(prefix);
  if (reports.aborted()) LogAbort();
  return out;
}

Submitted submitListVersionsTask(const ObjectBatch& batch, const std::string& bucket, const std::string& prefix,
                                 const std::string& actionName, concurrent::Pool& pool,
                                 progress::SingleBarChan& bar, const VersionAction& action,
                                 const std::function<bool(const vltclient::Version&)>& skipVersion,
                                 const std::function<bool(const vltclient::DeleteMarker&)>& skipMarker,
                                 bool withDeleteMarkers) {
  Submitted out;
  const RunReports& reports = batch.reports;
  progress::Context& counters = batch.ctx.counters;
  auto offer = [&](const std::string& key, const std::string& versionId) {
    if (!batch.args.force &&
        !batch.ctx.console.confirm(fmt::format(
            "Do you want {} object [{}] with version id [{}] ? Please input (y/n) to confirm:", actionName, key,
            versionId))) {
      return;
    }
    ++out.count;
    pool.ExecuteFunc([&reports = batch.reports, &counters, &bar, action, bucket, key, versionId] {
      handleResult(CatchingObjectTask(reports, bucket, key, VersionText(versionId),
                                      [&] { return action(bucket, key, versionId); }),
                   counters, bar);
    });
  };
  std::function<std::optional<vltclient::Error>(const std::string&)> walk = [&](const std::string& folder)
      -> std::optional<vltclient::Error> {
    auto input =
        FirstListingPage<vltclient::ListVersionsInput>(bucket, folder, batch.args.posix, batch.args.encodingType);
    assist::ListingMarkers markers(input.KeyMarker, input.VersionIdMarker);
    while (!reports.aborted()) {
      const auto start = batch.ctx.clock.steady();
      auto page = batch.ctx.client->ListVersions(&input, batch.ctx.payerOptions());
      if (!page) return page.error();
      doLog(Level::INFO,
            fmt::format("List versioning objects in the bucket [{}] to {} successfully, cost [{}], request id [{}]",
                        bucket, actionName, MillisSince(batch.ctx.clock, start), page->RequestId));
      for (const vltclient::Version& v : page->Versions) {
        if (reports.aborted()) return std::nullopt;
        if (!skipVersion || !skipVersion(v)) offer(v.Key, v.VersionId);
      }
      if (withDeleteMarkers) {
        for (const vltclient::DeleteMarker& m : page->DeleteMarkers) {
          if (reports.aborted()) return std::nullopt;
          if (!skipMarker || !skipMarker(m)) offer(m.Key, m.VersionId);
        }
      }
      if (batch.args.posix) {
        for (const std::string& sub : page->CommonPrefixes) {
          if (auto err = walk(sub)) return err;
        }
      }
      if (!page->IsTruncated) {
        doLog(Level::INFO, fmt::format("List versioning objects to {} finished, bucket [{}], prefix [{}], marker [{}], "
                                       "versionIdMarker [{}]",
                                       actionName, bucket, folder, input.KeyMarker, input.VersionIdMarker));
        return std::nullopt;
      }
      if (!markers.advance(page->NextKeyMarker, page->NextVersionIdMarker)) {
        return vltclient::Error::Client(assist::keyMarkerRepeatedText(bucket, input.KeyMarker));
      }
      input.KeyMarker = page->NextKeyMarker;
      input.VersionIdMarker = page->NextVersionIdMarker;
    }
    return std::nullopt;
  };
  out.listError = walk(prefix);
  if (reports.aborted()) LogAbort();
  return out;
}

std::string BucketVersions::checkBucketVersion(const RunContext& ctx, const std::string& bucket) {
  if (auto it = bucketsVersionMap.find(bucket); it != bucketsVersionMap.end()) return it->second;
  std::string version = "unknown";
  vltclient::GetBucketMetadataInput input;
  input.Bucket = bucket;
  if (auto r = ctx.client ? ctx.client->GetBucketMetadata(input, ctx.payerOptions())
                          : vltclient::Result<vltclient::GetBucketMetadataOutput>(
                                vltclient::FailClient("the storage client is not set up"));
      r) {
    version = r->Version;
  } else {
    doLog(Level::WARN, fmt::format("Check the status of bucket [{}] failed, set bucket version to [{}], {}", bucket,
                                   "unknown", r.error().Message()));
  }
  bucketsVersionMap[bucket] = version;
  return version;
}

common::Result<> handlePosixBucketWithVersion(const RunContext& ctx, const std::string& bucket, bool versions) {
  auto status = checkBucketFSStatus(ctx, bucket);
  if (!status) return common::Fail(ErrorFailure(common::ErrKind::CheckBucketStatus, status.error()));
  if (*status == "enabled" && versions) ctx.console.line("the '-v' is ignored, because the bucket type is posix.");
  return {};
}

common::Result<> chooseActionMakeEnsure(const ObjectBatch& batch, const std::string& bucket) {
  if (auto r = ensureBucket(batch.ctx, bucket); !r) {
    doLog(Level::ERROR, r.error().Error());
    return common::Fail(ErrorFailure(common::ErrKind::CheckBucketStatus, r.error()));
  }
  return batch.reports.openReports(common::ErrKind::Initializing, false);
}

common::Result<> chooseActionWithForceRecord(const ObjectBatch& batch, const std::string& bucket,
                                             const std::string& key, const Actions& actions) {
  RunReports& reports = batch.reports;
  if (!reports.forceRecord) return actions.single(bucket, key, 0);
  if (auto r = chooseActionMakeEnsure(batch, bucket); !r) return r;
  const auto start = actions.recordStart ? actions.recordStart() : reports.recordStart();
  auto result = actions.single(bucket, key, 1);
  if (result) {
    ++batch.ctx.counters.SucceedCount;
  } else {
    ++batch.ctx.counters.FailedCount;
  }
  reports.recordEnd(start);
  return EndReports(batch, std::move(result));
}

common::Result<> chooseAction(const ObjectBatch& batch, const BucketAndKey& url, const Actions& actions) {
  const BucketAndKey* parts = &url;
  if (actions.checkParam) {
    if (auto checked = actions.checkParam(parts->key); !checked) return checked;
  }
  const std::string& encodingType = batch.args.encodingType;
  if (!encodingType.empty() && encodingType != "url") {
    return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::InvalidEncodingType(encodingType)));
  }
  batch.ctx.printStart();
  if (batch.args.recursive) {
    if (auto r = chooseActionMakeEnsure(batch, parts->bucket); !r) return r;
    return EndReports(batch, actions.batch(parts->bucket, parts->key));
  }
  if (!parts->key.empty() || !actions.bucketAction) {
    if (!batch.args.force && actions.confirmSingle && !actions.confirmSingle(parts->bucket, parts->key)) return {};
    return chooseActionWithForceRecord(batch, parts->bucket, parts->key, actions);
  }
  return actions.bucketAction(parts->bucket);
}

}  // namespace orvex::storagetool::framework
