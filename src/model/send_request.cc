/*
 * Sends requests through a client from BuildHttpClient and sorts the outcome into a response or an
 * error. SendRequest is the full route: it checks the scheme, adds the user agent and loops over
 * the attempts, pausing through SleepRandomTime. SendSimpleRequest makes one attempt with its own
 * time-outs. Both store the loggable URL in the response, which RecordRequestId uses later.
 * GetResponseBodyMap continues from a response to a JSON object. The replaceable pause function is
 * the one piece of mutable state kept here.
 */
#include "model/send_request.h"

#include <openssl/rand.h>

#include <new>
#include <thread>

#include <fmt/format.h>
#include <re2/re2.h>

#include "common/build_settings.h"
#include "common/console.h"
#include "common/editions.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "common/run_mode.h"
#include "config/request_timeouts.h"
#include "util/inflate_limit.h"
#include "model/response_helpers.h"
#include "util/json_indent.h"

namespace orvex::model {

namespace {

void systemSleep(std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }

// A function-local static returned by reference: it is set up on first use, and SetSleepFunction
// assigns through the same reference that SleepRandomTime calls.
SleepFn& sleeper() {
  static SleepFn fn = &systemSleep;
  return fn;
}

// Masks once, before the text goes to both the trace and the log.
void traceFailure(std::string_view cause) {
  common::DebugAndLog(fmt::format("API response error is {}.", getMaskingIpData(cause)));
}

}  // namespace

void SetSleepFunction(SleepFn fn) { sleeper() = fn ? fn : &systemSleep; }

bool isAllowReqScheme(std::string_view scheme) {
  return common::EqualFold(scheme, "https") || common::EqualFold(scheme, "http");
}

// The transport error carries its cause separately, so nothing has to be cut from a text.
std::string CutErrorUrl(const TransportError& err) { return err.cause; }

std::string CutErrorUrl(std::string_view text) {
  // `Op "url": cause`: the URL is quoted and holds no raw quote.
  auto open = text.find('"');
  if (open == std::string_view::npos || open == 0 || text[open - 1] != ' ') return std::string(text);
  for (size_t i = 0; i + 1 < open; ++i) {
    char c = text[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return std::string(text);
  }
  auto close = text.find('"', open + 1);
  if (close == std::string_view::npos || text.substr(close + 1, 2) != ": ") return std::string(text);
  // Skips the closing quote, the colon and the blank.
  return std::string(text.substr(close + 3));
}

std::string getMaskingIpData(std::string_view text) {
  static const RE2 ipv4(R"((2(5[0-5]|[0-4]\d)|[0-1]?\d{1,2})(\.(2(5[0-5]|[0-4]\d)|[0-1]?\d{1,2})){3})");
  static const RE2 ipv6(R"(([\da-fA-F]{1,4})(:([\da-fA-F]{1,4})){7})");
  std::string out(text);
  RE2::GlobalReplace(&out, ipv4, "*.*.*.*");
  RE2::GlobalReplace(&out, ipv6, "*:*:*:*:*:*:*:*");
  return out;
}

std::string getUserAgentValue() {
  std::string_view format = common::EditionUserAgent();
  if (format.empty()) format = "Cloud-CLI/%s";
  std::string ua = common::FillPlaceholders(format, {build::CliVersion});
  if (common::CheckTarnwick()) {
    std::string out;
    size_t from = 0;
    // Searches `ua` while writing to `out`, so the "-CLI" inside the inserted text is never found
    // again. `from` moves past the four characters matched: "Orvex-CLI/7.3.12" becomes
    // "Orvex-Tarnwick-CLI/7.3.12".
    for (size_t at; (at = ua.find("-CLI", from)) != std::string::npos; from = at + 4) {
      out.append(ua, from, at - from).append("-Tarnwick-CLI");
    }
    ua = out.append(ua, from, std::string::npos);
  }
  return ua;
}

void SleepRandomTime(int baseSeconds, int spreadSeconds) {
  int extra = 0;
  // A spread of 0 or 1 leaves no choice, and skipping it also avoids a modulo by zero.
  if (spreadSeconds > 1) {
    // Rejection sampling keeps the draw uniform.
    unsigned limit = 256u - 256u % static_cast<unsigned>(spreadSeconds);
    for (int tries = 0; tries < 64; ++tries) {
      unsigned char b = 0;
      if (RAND_bytes(&b, 1) != 1) break;
      if (b < limit) {
        extra = b % spreadSeconds;
        break;
      }
    }
  }
  sleeper()(std::chrono::seconds(baseSeconds + extra));
}

common::CliErrorType AnswerTooLargeError(TransportErrorKind kind) {
  // The shift turns bytes into MiB: 67108864 >> 20 is 64. A kind other than AnswerTooLarge gets
  // the out-of-memory text.
  std::string message =
      kind == TransportErrorKind::AnswerTooLarge
          ? common::GetMessageWithTwoParam("RESPONSE_INFLATED_TOO_LARGE_ERROR", std::to_string(util::kInflateRatio),
                                           std::to_string(util::kInflateFloor >> 20))
          : common::GetMessage("RESPONSE_OUT_OF_MEMORY_ERROR");
  return common::CliErrorType{common::GetMessageWithOneParam("READ_RESPONSE_FAILED", message), common::ErrTag::None,
                              common::ErrKind::AnswerTooLarge};
}

common::Result<HttpResponse> SendRequest(HttpRequest& req, int retries, bool reportRetries) {
  if (!isAllowReqScheme(req.url.scheme)) {
    return common::Fail(
        common::CliTagError(common::GetMessageWithOneParam("INVALID_REQUEST_PROTOCOL_ERROR", req.url.scheme)));
  }
  // Done once before the loop, so repeated attempts do not pile up values. Add keeps a User-Agent
  // the caller has already set and appends this one.
  req.headers.Add("User-Agent", getUserAgentValue());
  const auto& timeouts = config::requestTimeouts();
  auto client = BuildHttpClient(timeouts.readTimeoutSeconds, timeouts.connectTimeoutSeconds);
  // A negative count would skip the loop and report a connection failure without a single attempt.
  if (retries < 0) retries = 0;

  for (int i = 0; i <= retries; ++i) {
    // The pause comes before a repeat and not after a failure, so there is no waiting once the
    // last attempt is over.
    if (i > 0) {
      common::CLIDebug(fmt::format("Wait a moment for the {}st retrying\u2026", i));
      SleepRandomTime(1, 4);
    }
    auto result = client->Do(req);
    if (!result) {
      const TransportError& err = result.error();
      std::string cause = CutErrorUrl(err);
      traceFailure(cause);
      if (err.kind == TransportErrorKind::Setup) return common::Fail(common::CliTagError(cause));
      // The transport layer says what failed; the words of the cause never decide.
      if (err.Retryable()) continue;
      if (err.kind == TransportErrorKind::Timeout) {
        return common::Fail(common::UseTagError(common::GetMessage("READ_TIMEOUT_TIPS")));
      }
      if (err.kind == TransportErrorKind::AnswerTooLarge || err.kind == TransportErrorKind::OutOfMemory) {
        return common::Fail(AnswerTooLargeError(err.kind));
      }
      return common::Fail(common::CliErrorType{getMaskingIpData(cause)});
    }
    HttpResponse& resp = *result;
    resp.requestUrl = req.LogUrl();
    if (resp.statusCode != 503) return std::move(resp);
    common::DebugAndLog(fmt::format("API response status code is {}.", resp.statusCode));
    // Here i + 1 attempts were made, i of them repeats. On an earlier attempt a 503 simply goes on
    // to the next round.
    if (i == retries) {
      if (!reportRetries) return std::move(resp);
      return common::Fail(common::CliErrorType{common::GetMessageWithThreeParam(
          "SERVICE_RETRY_ERROR", std::to_string(i + 1), std::to_string(i), resp.status)});
    }
  }
  // Reached only when the last attempt was a retryable transport failure, because a last 503
  // returns inside the loop. Earlier attempts may have been 503 answers and are counted too.
  if (reportRetries) {
    return common::Fail(common::NetWorkTagError(common::GetMessageWithTwoParam(
        "CONNECT_TIMEOUT_RETRY_ERROR", std::to_string(retries + 1), std::to_string(retries))));
  }
  return common::Fail(common::NetWorkTagError(common::GetMessage("CONNECT_TIMEOUT_ERROR")));
}

common::Result<HttpResponse> SendSimpleRequest(HttpRequest& req, double readTimeoutSeconds,
                                               double connectTimeoutSeconds) {
  req.headers.Add("X-Language", common::DocLanguage);
  req.headers.Add("Content-Type", "application/json");
  auto client = BuildHttpClient(readTimeoutSeconds, connectTimeoutSeconds);
  req.headers.Add("User-Agent", getUserAgentValue());
  auto result = client->Do(req);
  if (!result) {
    const TransportErrorKind kind = result.error().kind;
    if (kind == TransportErrorKind::AnswerTooLarge || kind == TransportErrorKind::OutOfMemory) {
      return common::Fail(AnswerTooLargeError(kind));
    }
    // Error() gives the whole text with method and URL, unlike the shortened cause SendRequest
    // reports.
    return common::Fail(common::CliErrorType{result.error().Error()});
  }
  result->requestUrl = req.LogUrl();
  return std::move(*result);
}

common::Result<nlohmann::json> ResponseBodyToMap(std::string_view bytes) {
  // Checked before parsing, so a deeply nested text is refused without building a tree.
  if (util::NestsDeeperThan(bytes, util::kMaxJsonNesting)) return common::Fail(common::CliErrorType{util::TooDeepMessage()});
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(bytes);
  } catch (const nlohmann::json::exception& e) {
    return common::Fail(common::CliErrorType{e.what()});
  } catch (const std::bad_alloc&) {
    return common::Fail(AnswerTooLargeError(TransportErrorKind::OutOfMemory));
  }
  // Valid JSON such as [1] ends here, so callers can look up members without testing the type.
  if (!doc.is_object()) {
    return common::Fail(common::CliErrorType{"the response body is not a JSON object"});
  }
  return doc;
}

common::Result<nlohmann::json> GetResponseBodyMap(const HttpResponse* resp) {
  auto body = GetResponseBody(resp, true);
  // The error is handed on as it is; a refused body is never parsed.
  if (!body) return common::Fail(body.error());
  return ResponseBodyToMap(*body);
}

}  // namespace orvex::model
