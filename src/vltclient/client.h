// The storage client: made once by New from keys, an endpoint and options;
// every bucket, object, multipart and signed-URL operation is a method of it.
// One client serves many tasks at once; per-call state lives in the call.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "vltclient/bucket_config_inputs.h"
#include "vltclient/bucket_inputs.h"
#include "vltclient/client_config.h"
#include "vltclient/client_error.h"
#include "vltclient/error_vlt.h"
#include "vltclient/model_base.h"
#include "vltclient/multipart_inputs.h"
#include "vltclient/object_inputs.h"
#include "vltclient/pipeline_progress.h"
#include "vltclient/signed_url.h"
#include "vltclient/trans.h"
#include "vltclient/transport.h"

namespace orvex::vltclient {

// Sends one request; the transport, or a fake in tests.
class HttpSender {
 public:
  virtual ~HttpSender() = default;
  virtual Result<HttpReply> Send(const HttpRequest& request) = 0;
  virtual void CloseIdleConnections() {}
};

// Per-request options: a header setter, a progress listener for the object
// operations that report progress, or work of the caller's to do while the
// reply is awaited.
using extensionHeaders = std::function<Result<void>(HeaderMap& headers, bool isVlt)>;
using extensionProgressListener = std::function<std::shared_ptr<ProgressListener>()>;
struct extensionWhileAwaitingReply {
  std::function<void()> work;
};
using extensionOptions = std::variant<extensionHeaders, extensionProgressListener, extensionWhileAwaitingReply>;

// Sets "request-payer" under the dialect's prefix; with an empty payer it
// only fails with "set header request-payer with empty value".
extensionOptions WithReqPaymentHeader(std::string payer);
// Reports the transfer of an upload or download to `listener`.
extensionOptions WithProgress(std::shared_ptr<ProgressListener> listener);
// The listener of the first progress option, or null.
std::shared_ptr<ProgressListener> progressListenerOf(const std::vector<extensionOptions>& options);
// Runs `work` at most once, on the calling thread, while the first
// attempt is on its way (its request sent, or its connection being made)
// and before its reply is awaited. When that attempt ends sooner, nothing
// runs it: the caller does what is undone.
extensionOptions WhileAwaitingReply(std::function<void()> work);

class VltClient {
 public:
  // Never contacts the service. Fails only for an endpoint it cannot use.
  static Result<std::unique_ptr<VltClient>> New(const std::string& ak, const std::string& sk,
                                                const std::string& endpoint, std::vector<ConfigOption> options = {});
  // The same over `sender` (tests).
  static Result<std::unique_ptr<VltClient>> NewWithSender(const std::string& ak, const std::string& sk,
                                                          const std::string& endpoint,
                                                          std::vector<ConfigOption> options,
                                                          std::shared_ptr<HttpSender> sender);
  // Drops the transport and its idle connections; the client must not be
  // used afterwards.
  void Close();

  const Config& conf() const { return conf_; }
  // The first provider's keys that hold both an access key and a secret key.
  SecurityHolder getSecurity() const;
  // The pause between attempts (a sleep; tests replace it).
  void setSleepForTests(std::function<void(std::chrono::milliseconds)> sleep) { sleep_ = std::move(sleep); }

  // The request pipeline the operations run through. Each checks bucket
  // (and key), translates `input`, applies `options`, sends with retries and
  // redirects, and parses a reply below 300 into `output` (XML unless
  // `isXml` is off) or returns its VltError.
  Result<void> doActionWithoutBucket(const std::string& action, const std::string& method, const ISerializable& input,
                                     BaseModel& output, const std::vector<extensionOptions>& options);
  Result<void> doActionWithBucketV2(const std::string& action, const std::string& method, const std::string& bucket,
                                    const ISerializable& input, BaseModel& output,
                                    const std::vector<extensionOptions>& options);
  Result<void> doActionWithBucket(const std::string& action, const std::string& method, const std::string& bucket,
                                  const ISerializable& input, BaseModel& output,
                                  const std::vector<extensionOptions>& options);
  Result<void> doActionWithBucketAndKey(const std::string& action, const std::string& method,
                                        const std::string& bucket, const std::string& key, const ISerializable& input,
                                        BaseModel& output, const std::vector<extensionOptions>& options);
  Result<void> doActionWithBucketAndKeyWithProgress(const std::string& action, const std::string& method,
                                                    const std::string& bucket, const std::string& key,
                                                    const ISerializable& input, BaseModel& output,
                                                    const std::vector<extensionOptions>& options,
                                                    ProgressListener* listener);
  Result<void> doActionWithBucketAndKeyUnRepeatable(const std::string& action, const std::string& method,
                                                    const std::string& bucket, const std::string& key,
                                                    const ISerializable& input, BaseModel& output,
                                                    const std::vector<extensionOptions>& options);
  Result<void> doActionWithBucketAndKeyUnRepeatableWithProgress(const std::string& action, const std::string& method,
                                                                const std::string& bucket, const std::string& key,
                                                                const ISerializable& input, BaseModel& output,
                                                                const std::vector<extensionOptions>& options,
                                                                ProgressListener* listener);

  // One request through the send loop: a reply below 300, or the error.
  // With `readsWhole` the body of that reply is read into its wholeBody
  // within the loop, so a body cut on the way is retried like a reply that
  // never came (when the request is repeatable).
  Result<HttpReply> doHTTP(const std::string& method, const std::string& bucket, const std::string& key,
                           const QueryParams& params, HeaderMap headers, const RequestBody& body,
                           bool repeatable, ProgressListener* listener,
                           std::function<void()> whileAwaitingReply = nullptr, bool readsWhole = false);
  // One attempt over a URL signed elsewhere: no signing, retry or redirect.
  Result<void> doHTTPWithSignedURL(const std::string& action, const std::string& method, const std::string& signedUrl,
                                   HeaderMap headers, BodyReader* body, BaseModel* output, bool isXml);

  // Object operations (object_ops_*.cc) and multipart operations (multipart_ops.cc).
#include "vltclient/client_object_ops.inc"

  // Bucket operations (bucket_ops_*.cc).
#include "vltclient/client_bucket_ops.inc"

 private:
  VltClient() = default;
  Result<void> doAction(const std::string& action, const std::string& method, const std::string& bucket,
                        const std::string& key, const ISerializable& input, BaseModel& output, bool isXml,
                        bool repeatable, const std::vector<extensionOptions>& options, ProgressListener* listener);
  Result<void> HandleHttpResponse(const std::string& action, const HeaderMap& headers, BaseModel& output,
                                  HttpReply& reply, bool isXml);
  void pause(int attempt);

  Config conf_;
  std::shared_ptr<HttpSender> httpClient_;
  std::function<void(std::chrono::milliseconds)> sleep_;
};

// Requests the pipeline would send: headers named in the allow-list or
// carrying a scheme prefix (exact, lower case), names trimmed.
HeaderMap prepareHeaders(const HeaderMap& headers);

}  // namespace orvex::vltclient
