/*
 * Supplies the steps that transfers share around their requests: options, retry pauses, warnings,
 * cleanup, rate limiting and progress bars. Engine's methods read settings, sink and seams through
 * one shared constant block, so a copy made for one object behaves like its source and differs in
 * the head of its warnings. Cleanup reports its own failures through Engine::warn and hands none
 * back, which keeps the caller's original error in front.
 */
#include "storagetool/transfer/engine.h"

#include <algorithm>
#include <limits>
#include <random>
#include <thread>

#include <fmt/format.h>

#include "storagetool/assist/sizes.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::transfer {

std::vector<vltclient::extensionOptions> Engine::requestOptions() const {
  if (shared_->settings.payer.empty()) return {};
  return {vltclient::WithReqPaymentHeader(shared_->settings.payer)};
}

std::string TransferSettings::sizeText(int64_t n) const { return assist::ShownBytes(n, humanReadableFormat); }

void Engine::warn(const std::string& warning, std::source_location where) const {
  // With no warning sink the bare warning goes to the log, without the head; `where` carries the
  // caller's source location along.
  if (!shared_->sink.warn) return shared_->sink.doLog(Level::WARN, warning, where);
  shared_->sink.warn(warning, warningHead_.empty() ? warning : fmt::format("{}, warn message [{}]", warningHead_, warning));
}

vltclient::Result<void> Engine::beforePart(int partNumber) const {
  if (!shared_->seams.beforePart) return {};
  return shared_->seams.beforePart(partNumber);
}

void Engine::pauseBeforeRetry(int attempt) const {
  if (shared_->seams.sleepBeforeRetry) return shared_->seams.sleepBeforeRetry(attempt);
  // One generator per thread: it is changed by every draw, so parts retrying in parallel could not
  // share it without a lock.
  static thread_local std::mt19937 gen{std::random_device{}()};
  // Attempt 0 waits somewhere below 2 seconds, attempt 3 below 5; the cap of 10 first cuts a draw
  // at attempt 9, whose range reaches 11.
  double seconds = std::min(10.0, (attempt + 2) * std::uniform_real_distribution<double>(0, 1)(gen));
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

int Engine::attempts() const { return shared_->settings.maxRetryCount + 1; }

void deleteObjectQuietly(const Engine& engine, const std::string& bucket, const std::string& key) {
  vltclient::DeleteObjectInput in;
  in.Bucket = bucket;
  in.Key = key;
  auto done = engine.client().DeleteObject(&in, engine.requestOptions());
  if (!done) {
    assist::ErrorInfo info = InfoOf(TransferError::Of(done.error()));
    engine.warn(fmt::format("Delete key [{}] in the bucket [{}] failed - status [{}] - error code [{}] - error message "
                            "[{}] - request id [{}]",
                            key, bucket, info.status, info.code, info.message, info.requestId));
    return;
  }
  engine.doLog(Level::INFO, fmt::format("Delete key [{}] in the bucket [{}] successfully, request id [{}]", key, bucket,
                                        done->RequestId));
}

// The mismatch is logged before the delete, so the cause is on record whatever the delete does.
// The error returned is the same either way and carries the request id passed in, not the
// delete's.
TransferError deleteMismatchedObject(const Engine& engine, const std::string& bucket, const std::string& key,
                                     const std::string& mismatch, const std::string& written, FailureKind kind,
                                     const std::string& requestId) {
  engine.doLog(Level::ERROR, mismatch + ", will try to delete " + written);
  deleteObjectQuietly(engine, bucket, key);
  return TransferError::Plain(mismatch, kind, requestId);
}

std::shared_ptr<ratelimit::RateLimiter> createRateLimiter(const TransferSettings& settings) {
  const int64_t rate = settings.rateLimitThreshold;
  if (rate < 10240) return nullptr;
  // Ten seconds of the rate may gather while idle; a threshold beyond any
  // real bandwidth is held where the bucket's sums cannot overflow.
  constexpr int64_t kMostCapacity = std::numeric_limits<int64_t>::max() / 4;
  // Dividing the limit instead of multiplying the rate keeps the comparison itself from
  // overflowing; a rate of 10240 gives a capacity of 102400.
  const int64_t capacity = rate > kMostCapacity / 10 ? kMostCapacity : rate * 10;
  return std::make_shared<ratelimit::RateLimiter>(capacity, std::min(rate, kMostCapacity), settings.rateLimitTiming);
}

std::unique_ptr<progress::SingleBarChan> newObjectBar(const Engine& engine, int64_t total) {
  auto bar = progress::NewBar(engine.settings().showProgressBar, engine.counters());
  bar->SetBytes(true);
  bar->SetTemplate(R"({{bar . | speedBarColor }} {{percent . }} {{cspeed . | speedColor }} {{counter . "stream"}} {{crtime . "stream"}})");
  bar->SetTotalCount(total);
  // Assigned, not added: a second bar over the same counters replaces the first one's total.
  engine.counters().TotalStream = total;
  return bar;
}

// The caller must hold the returned pointer for as long as it uses `bar`, which only borrows the
// object. Null means the bar belongs to someone else.
std::unique_ptr<progress::SingleBarChan> ownBarUnlessGiven(const Engine& engine, int64_t total,
                                                           progress::SingleBarChan*& bar) {
  if (bar) return nullptr;
  auto own = newObjectBar(engine, total);
  bar = own.get();
  return own;
}

// Matching is case-sensitive, so "content-type" ends up in `user`. Header fields without an entry
// in `metadata` keep the value they had.
void splitMetadata(const std::map<std::string, std::string>& metadata, vltclient::HttpHeader& headers,
                   std::map<std::string, std::string>& user) {
  for (const auto& [name, value] : metadata) {
    if (name == "Content-Type") headers.ContentType = value;
    else if (name == "Cache-Control") headers.CacheControl = value;
    else if (name == "Content-Encoding") headers.ContentEncoding = value;
    else if (name == "Content-Language") headers.ContentLanguage = value;
    else if (name == "Content-Disposition") headers.ContentDisposition = value;
    else if (name == "Expires") headers.HttpExpires = value;
    else user[name] = value;
  }
}

}  // namespace orvex::storagetool::transfer
