// The doAction runners: checks, translation, per-request options, header
// filtering and the reply dispatch around the send loop.
#include "common/text.h"
#include "vltclient/client.h"
#include "vltclient/log.h"
#include "vltclient/protocol_tables.h"
#include "vltclient/reply_parse.h"
#include "vltclient/text_util.h"

namespace orvex::vltclient {

namespace {

Result<void> checkBucket(const std::string& bucket, bool cname) {
  if (!cname && common::TrimSpace(bucket).empty()) return FailClient("Bucket is empty");
  return {};
}

Result<void> checkKey(const std::string& key) {
  if (common::TrimSpace(key).empty()) return FailClient("Key is empty");
  return {};
}

}  // namespace

extensionOptions WithReqPaymentHeader(std::string payer) {
  return extensionHeaders([payer = std::move(payer)](HeaderMap& headers, bool isVlt) -> Result<void> {
    std::string value(common::TrimSpace(payer));
    if (value.empty()) return FailClient("set header request-payer with empty value");
    setHeaders(headers, "request-payer", {value}, isVlt);
    return {};
  });
}

extensionOptions WithProgress(std::shared_ptr<ProgressListener> listener) {
  return extensionProgressListener([listener = std::move(listener)] { return listener; });
}

extensionOptions WhileAwaitingReply(std::function<void()> work) {
  return extensionWhileAwaitingReply{std::move(work)};
}

std::shared_ptr<ProgressListener> progressListenerOf(const std::vector<extensionOptions>& options) {
  for (const auto& o : options) {
    if (const auto* p = std::get_if<extensionProgressListener>(&o)) return (*p)();
  }
  return nullptr;
}

HeaderMap prepareHeaders(const HeaderMap& headers) {
  HeaderMap kept;
  for (const auto& [name, values] : headers) {
    std::string trimmed(common::TrimSpace(name));
    if (trimmed.empty()) continue;
    if (IsKeptRequestHeader(common::ToLower(trimmed)) || trimmed.starts_with(kHeaderPrefix) ||
        trimmed.starts_with(kHeaderPrefixNative)) {
      auto& slot = kept[trimmed];
      slot.insert(slot.end(), values.begin(), values.end());
    }
  }
  return kept;
}

namespace {

// An upload that asked the service for a callback: its reply body is the
// callback's answer, handed to the caller unread.
bool repliesWithCallback(const std::string& action, const HeaderMap& headers, bool native) {
  auto it = headers.find(std::string(HeaderPrefix(native)) + "callback");
  bool hasCallback = it != headers.end() && !it->second.empty() && !it->second.front().empty();
  return hasCallback && (action == "PutObject" || action == "PutFile" || action == "CompleteMultipartUpload");
}

}  // namespace

Result<void> VltClient::HandleHttpResponse(const std::string& action, const HeaderMap& headers, BaseModel& output,
                                           HttpReply& reply, bool isXml) {
  bool native = conf_.Native();
  if (repliesWithCallback(action, headers, native)) {
    auto r = ParseCallbackResponseToBaseModel(reply, output, native);
    if (!r) doLog(LEVEL_WARN, "Parse callback response to BaseModel with error: %v", r.error());
    return r;
  }
  auto r = ParseResponseToBaseModel(reply, output, isXml, native);
  if (!r) doLog(LEVEL_WARN, "Parse response to BaseModel with error: %v", r.error());
  return r;
}

Result<void> VltClient::doAction(const std::string& action, const std::string& method, const std::string& bucket,
                                 const std::string& key, const ISerializable& input, BaseModel& output, bool isXml,
                                 bool repeatable, const std::vector<extensionOptions>& options,
                                 ProgressListener* listener) {
  if (!httpClient_) return FailClient("the storage client is closed");
  doLog(LEVEL_INFO, "Enter method %s...", action);
  int64_t start = GetCurrentTimestamp();
  bool native = conf_.Native();
  TransResult t = input.trans(native);
  if (t.error) return Fail(*t.error);
  std::function<void()> whileAwaitingReply;
  for (const auto& o : options) {
    if (const auto* set = std::get_if<extensionHeaders>(&o)) {
      if (auto r = (*set)(t.headers, native); !r) doLog(LEVEL_INFO, "set header with error: %v", r.error());
    } else if (const auto* work = std::get_if<extensionWhileAwaitingReply>(&o)) {
      whileAwaitingReply = work->work;
    } else {
      doLog(LEVEL_INFO, "Unsupported extensionOptions");
    }
  }
  Result<void> result;
  // Replies decoded whole are read within the send loop, which retries one cut on the way.
  const bool readsWhole = !output.takesBodyStream() && !repliesWithCallback(action, t.headers, native);
  auto reply = doHTTP(method, bucket, key, t.params, prepareHeaders(t.headers), t.body, repeatable, listener,
                      std::move(whileAwaitingReply), readsWhole);
  if (!reply) {
    doLog(LEVEL_WARN, "Do http request with error: %v", reply.error());
    result = Fail(reply.error());
  } else {
    result = HandleHttpResponse(action, t.headers, output, *reply, isXml);
  }
  if (isDebugLogEnabled()) {
    doLog(LEVEL_DEBUG, "End method %s, vltclient cost %d ms", action, GetCurrentTimestamp() - start);
  }
  return result;
}

Result<void> VltClient::doActionWithoutBucket(const std::string& action, const std::string& method,
                                              const ISerializable& input, BaseModel& output,
                                              const std::vector<extensionOptions>& options) {
  return doAction(action, method, "", "", input, output, true, true, options, nullptr);
}

Result<void> VltClient::doActionWithBucketV2(const std::string& action, const std::string& method,
                                             const std::string& bucket, const ISerializable& input, BaseModel& output,
                                             const std::vector<extensionOptions>& options) {
  if (auto ok = checkBucket(bucket, conf_.cname); !ok) return ok;
  return doAction(action, method, bucket, "", input, output, false, true, options, nullptr);
}

Result<void> VltClient::doActionWithBucket(const std::string& action, const std::string& method,
                                           const std::string& bucket, const ISerializable& input, BaseModel& output,
                                           const std::vector<extensionOptions>& options) {
  if (auto ok = checkBucket(bucket, conf_.cname); !ok) return ok;
  return doAction(action, method, bucket, "", input, output, true, true, options, nullptr);
}

Result<void> VltClient::doActionWithBucketAndKey(const std::string& action, const std::string& method,
                                                 const std::string& bucket, const std::string& key,
                                                 const ISerializable& input, BaseModel& output,
                                                 const std::vector<extensionOptions>& options) {
  return doActionWithBucketAndKeyWithProgress(action, method, bucket, key, input, output, options, nullptr);
}

Result<void> VltClient::doActionWithBucketAndKeyWithProgress(const std::string& action, const std::string& method,
                                                             const std::string& bucket, const std::string& key,
                                                             const ISerializable& input, BaseModel& output,
                                                             const std::vector<extensionOptions>& options,
                                                             ProgressListener* listener) {
  if (auto ok = checkBucket(bucket, conf_.cname); !ok) return ok;
  if (auto ok = checkKey(key); !ok) return ok;
  return doAction(action, method, bucket, key, input, output, true, true, options, listener);
}

Result<void> VltClient::doActionWithBucketAndKeyUnRepeatable(const std::string& action, const std::string& method,
                                                             const std::string& bucket, const std::string& key,
                                                             const ISerializable& input, BaseModel& output,
                                                             const std::vector<extensionOptions>& options) {
  return doActionWithBucketAndKeyUnRepeatableWithProgress(action, method, bucket, key, input, output, options,
                                                          nullptr);
}

Result<void> VltClient::doActionWithBucketAndKeyUnRepeatableWithProgress(
    const std::string& action, const std::string& method, const std::string& bucket, const std::string& key,
    const ISerializable& input, BaseModel& output, const std::vector<extensionOptions>& options,
    ProgressListener* listener) {
  if (auto ok = checkBucket(bucket, conf_.cname); !ok) return ok;
  if (auto ok = checkKey(key); !ok) return ok;
  return doAction(action, method, bucket, key, input, output, true, false, options, listener);
}

}  // namespace orvex::vltclient
