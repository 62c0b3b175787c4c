#include <atomic>
#include <chrono>

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/listing_markers.h"
#include "storagetool/assist/times.h"
#include "storagetool/command/batch_object.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/recursive_command.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/command/task_result.h"
#include "storagetool/command/tool_log.h"
#include "storagetool/command/url_args.h"
#include "storagetool/progress/context.h"
#include "vltclient/bucket_inputs.h"

namespace orvex::storagetool::command {
namespace {

void LogAbort() {
  doLog(Level::ERROR,
        "Abort to scan due to unexpected 4xx error, please check the failed manifest files to locate the root cause");
}

}  // namespace

RecursiveCommand::Submitted RecursiveCommand::submitListObjectsTask(
    const std::string& bucket, const std::string& prefix, const std::string& actionName, concurrent::Pool& pool,
    progress::SingleBarChan& bar, const ObjectAction& action,
    const std::function<bool(const vltclient::Content&)>& skip) {
  Submitted out;
  std::function<std::optional<vltclient::Error>(const std::string&)> walk = [&](const std::string& folder)
      -> std::optional<vltclient::Error> {
    auto input = FirstListingPage<vltclient::ListObjectsInput>(bucket, folder, isPosix, encodingType);
    assist::ListingMarkers markers(input.Marker);
    for (;;) {
      if (aborted()) return std::nullopt;
      const auto start = std::chrono::steady_clock::now();
      auto page = vltClient()->ListObjects(&input, payerOptions());
      if (!page) return page.error();
      doLog(Level::DEBUG, fmt::format("List objects in the bucket [{}] to {} successfully, cost [{}], request id [{}]",
                                      bucket, actionName, assist::MillisSince(start), page->RequestId));
      for (const vltclient::Content& c : page->Contents) {
        if (aborted()) return std::nullopt;
        if (skip && skip(c)) continue;
        if (!force && !confirm(fmt::format("Do you want {} object [{}] ? Please input (y/n) to confirm:", actionName,
                                           c.Key))) {
          continue;
        }
        ++out.count;
        pool.ExecuteFunc([this, &bar, action, bucket, key = c.Key] { handleResult(action(bucket, key), counters, bar); });
      }
      if (isPosix) {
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
  if (aborted()) LogAbort();
  return out;
}

RecursiveCommand::Submitted RecursiveCommand::submitListVersionsTask(
    const std::string& bucket, const std::string& prefix, const std::string& actionName, concurrent::Pool& pool,
    progress::SingleBarChan& bar, const VersionAction& action,
    const std::function<bool(const vltclient::Version&)>& skipVersion,
    const std::function<bool(const vltclient::DeleteMarker&)>& skipMarker, bool withDeleteMarkers) {
  Submitted out;
  auto offer = [&](const std::string& key, const std::string& versionId) {
    if (!force && !confirm(fmt::format("Do you want {} object [{}] with version id [{}] ? Please input (y/n) to confirm:",
                                       actionName, key, versionId))) {
      return;
    }
    ++out.count;
    pool.ExecuteFunc(
        [this, &bar, action, bucket, key, versionId] { handleResult(action(bucket, key, versionId), counters, bar); });
  };
  std::function<std::optional<vltclient::Error>(const std::string&)> walk = [&](const std::string& folder)
      -> std::optional<vltclient::Error> {
    auto input = FirstListingPage<vltclient::ListVersionsInput>(bucket, folder, isPosix, encodingType);
    assist::ListingMarkers markers(input.KeyMarker, input.VersionIdMarker);
    while (!aborted()) {
      const auto start = std::chrono::steady_clock::now();
      auto page = vltClient()->ListVersions(&input, payerOptions());
      if (!page) return page.error();
      doLog(Level::INFO,
            fmt::format("List versioning objects in the bucket [{}] to {} successfully, cost [{}], request id [{}]",
                        bucket, actionName, assist::MillisSince(start), page->RequestId));
      for (const vltclient::Version& v : page->Versions) {
        if (aborted()) return std::nullopt;
        if (!skipVersion || !skipVersion(v)) offer(v.Key, v.VersionId);
      }
      if (withDeleteMarkers) {
        for (const vltclient::DeleteMarker& m : page->DeleteMarkers) {
          if (aborted()) return std::nullopt;
          if (!skipMarker || !skipMarker(m)) offer(m.Key, m.VersionId);
        }
      }
      if (isPosix) {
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
  if (aborted()) LogAbort();
  return out;
}

std::string RecursiveCommand::checkBucketVersion(const std::string& bucket) {
  if (auto it = bucketsVersionMap.find(bucket); it != bucketsVersionMap.end()) return it->second;
  std::string version = "unknown";
  vltclient::GetBucketMetadataInput input;
  input.Bucket = bucket;
  if (auto r = vltClient() ? vltClient()->GetBucketMetadata(input, payerOptions())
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

common::Result<> RecursiveCommand::handlePosixBucketWithVersion(const std::string& bucket) {
  auto status = checkBucketFSStatus(bucket);
  if (!status) {
    printError(status.error());
    return assist::FailNamed(common::ErrKind::CheckBucketStatus);
  }
  if (*status == "enabled" && version) printLine("the '-v' is ignored, because the bucket type is posix.");
  return {};
}

common::Result<> RecursiveCommand::chooseActionMakeEnsure(const std::string& bucket) {
  if (auto r = ensureBucket(bucket); !r) {
    printError(r.error());
    doLog(Level::ERROR, r.error().Error());
    return assist::FailNamed(common::ErrKind::CheckBucketStatus);
  }
  if (auto r = ensureOutputDirectory(); !r) {
    printError(r.error());
    return assist::FailNamed(common::ErrKind::Initializing);
  }
  if (auto r = startLogger(false); !r) {
    printError(r.error());
    return assist::FailNamed(common::ErrKind::Initializing);
  }
  return {};
}

common::Result<> RecursiveCommand::chooseActionWithForceRecord(const std::string& bucket, const std::string& key,
                                                               const Actions& actions) {
  if (!forceRecord) return actions.single(bucket, key, 0);
  if (auto r = chooseActionMakeEnsure(bucket); !r) return r;
  const auto start = actions.recordStart ? actions.recordStart() : recordStart();
  auto result = actions.single(bucket, key, 1);
  if (result) {
    ++counters.SucceedCount;
  } else {
    ++counters.FailedCount;
  }
  recordEnd(start);
  return endLogger(std::move(result));
}

common::Result<> RecursiveCommand::chooseAction(const Actions& actions) {
  auto parts = preparedBucketAndKey(*this);
  if (!parts) return common::Fail(parts.error());
  if (actions.checkParam && !actions.checkParam(parts->key)) return assist::FailNamed(common::ErrKind::InvalidArgs);
  if (!encodingType.empty() && encodingType != "url") {
    printLine(fmt::format("Error: Invalid encoding-type [{}], possible values are: [url]", encodingType));
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  printStart();
  if (recursive) {
    if (auto r = chooseActionMakeEnsure(parts->bucket); !r) return r;
    auto result = actions.batch(parts->bucket, parts->key);
    return endLogger(std::move(result));
  }
  if (!parts->key.empty() || !actions.bucketAction) {
    if (!force && actions.confirmSingle && !actions.confirmSingle(parts->bucket, parts->key)) return {};
    return chooseActionWithForceRecord(parts->bucket, parts->key, actions);
  }
  return actions.bucketAction(parts->bucket);
}

}  // namespace orvex::storagetool::command
