// The one sending routine of the client: scheme check, user agent, the run's
// time-outs and TLS decision, and bounded retries of connection failures and
// HTTP 503 answers.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/errors.h"
#include "model/http_client.h"
#include "model/http_types.h"

namespace orvex::model {

// Sends `req` with up to `retries` further attempts (callers pass 0 to 5) on
// one client built from the run's read and connect time-outs. Adds a
// User-Agent value first. Retried: a refused connection, a dial time-out,
// and a 503 answer, each after the trace "Wait a moment for the %dst
// retrying…" and a pause of 1 to 4 whole seconds.
// Returns the response of any status other than a final 503, or:
//  - INVALID_REQUEST_PROTOCOL_ERROR [CLI_ERROR] for a scheme other than http(s);
//  - READ_TIMEOUT_TIPS [USE_ERROR] when the exchange ran past the read time-out;
//  - CONNECT_TIMEOUT_RETRY_ERROR (reporting) or CONNECT_TIMEOUT_ERROR,
//    [NETWORK_ERROR], when every attempt failed to connect;
//  - SERVICE_RETRY_ERROR (untagged) for a 503 on the last attempt while
//    reporting (without reporting that 503 response is returned);
//  - READ_RESPONSE_FAILED (untagged, ErrKind::AnswerTooLarge) when a
//    compressed answer inflated past InflateAllowance or the answer did not
//    fit in memory: never retried;
//  - any other transport failure as an untagged error: its cause with the URL
//    cut off and IP addresses masked.
// Every transport failure and 503 goes to the trace and the log, masked.
common::Result<HttpResponse> SendRequest(HttpRequest& req, int retries, bool reportRetries);

// One attempt with explicit time-outs (seconds) for small lookups: adds
// X-Language (the document language), Content-Type "application/json" and
// User-Agent. The response of any status, or the transport failure's whole
// text as an untagged error (AnswerTooLargeError for an answer refused as too
// large).
common::Result<HttpResponse> SendSimpleRequest(HttpRequest& req, double readTimeoutSeconds,
                                               double connectTimeoutSeconds);

// The READ_RESPONSE_FAILED error of an answer refused as too large
// (TransportErrorKind AnswerTooLarge or OutOfMemory).
common::CliErrorType AnswerTooLargeError(TransportErrorKind kind);

// True for "http" and "https" in any case.
bool isAllowReqScheme(std::string_view scheme);

// The cause of a transport failure without the method and URL in front.
std::string CutErrorUrl(const TransportError& err);
// The same for an error text of the form `Op "url": cause`; other texts are
// returned as they are.
std::string CutErrorUrl(std::string_view errorText);

// Every IPv4 address replaced by "*.*.*.*", then every full-form IPv6 address
// (eight groups) by "*:*:*:*:*:*:*:*". Compressed IPv6 forms stay.
std::string getMaskingIpData(std::string_view text);

// The edition's user agent with the version ("Orvex-CLI/7.3.12"); under
// STACK "tarnwick" every "-CLI" becomes "-Tarnwick-CLI".
std::string getUserAgentValue();

// Sleeps base + r whole seconds, r drawn uniformly from [0, spread) by the
// cryptographic random source (r = 0 when the source fails).
void SleepRandomTime(int baseSeconds, int spreadSeconds);

// The pause used by SleepRandomTime; tests replace it. nullptr restores
// std::this_thread::sleep_for.
using SleepFn = void (*)(std::chrono::milliseconds);
void SetSleepFunction(SleepFn fn);

// GetResponseBody (tracing on), then ResponseBodyToMap of the bytes.
common::Result<nlohmann::json> GetResponseBodyMap(const HttpResponse* resp);
// The bytes decoded as one JSON object; any other text is a plain error.
common::Result<nlohmann::json> ResponseBodyToMap(std::string_view bytes);

}  // namespace orvex::model
