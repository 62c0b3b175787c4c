/*
 * Turns the JSON text of the cli-waiter option into a WaitInfo and later polls with it.
 * buildWaitInfo parses the text and checkWaitParam takes the known keys out of it, so that
 * whatever remains is an error. waitExecute then alternates between parseRspForWait, which judges
 * one answer, and a pause plus a repeated request, until the verdict is no longer to poll again.
 * Both read the time from the shared WaiterClockSlot, so a replaced clock governs the deadline and
 * the check against it alike.
 */
#include "cli/waiter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "cli/service_call.h"
#include "common/channel.h"
#include "common/console.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "model/response_helpers.h"
#include "output/query_output.h"

namespace orvex::cli {
namespace {

constexpr std::string_view kWaiterOption = "cli-waiter";
constexpr size_t kMaxListedKeys = 5;

// Yields a Result<void>, so callers that return a text or a number take the error out and fail
// with it anew.
common::Result<void> WaiterError(std::string_view key, std::string_view cause) {
  return common::Fail(common::UseTagError(common::GetMessageWithTwoParam("PARAM_WAITER_ERROR", key, cause)));
}

// A required text member, removed from `m` once taken.
common::Result<std::string> TakeText(nlohmann::ordered_json& m, const std::string& key) {
  auto it = m.find(key);
  if (it == m.end()) {
    return common::Fail(common::UseTagError(
        common::GetMessageWithTwoParam("OUTPUT_ROWS_EXPRESSION_ERROR", kWaiterOption, key)));
  }
  if (!it->is_string()) {
    auto r = WaiterError(key, common::GetMessage("PARAM_WAITER_STRING_TYPE_ERROR"));
    return common::Fail(r.error());
  }
  std::string text = it->get<std::string>();
  // Erasing marks the key as known, because checkExtraParam rejects what is left. The text is
  // copied first, as erasing destroys the member.
  m.erase(it);
  return text;
}

// A JSON number with an integral value within [lo, hi].
common::Result<int> IntegralInRange(const nlohmann::ordered_json& v, std::string_view key, int lo, int hi) {
  if (!v.is_number()) return common::Fail(WaiterError(key, common::GetMessage("PARAM_WAITER_INT_TYPE_ERROR")).error());
  const double d = v.get<double>();
  // Going through double lets 300.0 count as 300 and 2.5 be refused. Infinity needs its own test,
  // since it equals its own floor.
  if (!std::isfinite(d) || std::floor(d) != d) {
    return common::Fail(WaiterError(key, common::GetMessage("PARAM_WAITER_INT_TYPE_ERROR")).error());
  }
  // The range is checked before the cast because converting a double that does not fit an int is
  // undefined. Both bounds are allowed.
  if (d < lo || d > hi) {
    return common::Fail(WaiterError(key, common::Sprintf("Min.: %d; max.: %d", lo, hi)).error());
  }
  return static_cast<int>(d);
}

WaiterClock DefaultClock() {
  return WaiterClock{
      [] {
        return static_cast<std::int64_t>(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count());
      },
      [](int seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); },
  };
}

}  // namespace

// One clock for the whole process, returned by reference so that it can be assigned to.
WaiterClock& WaiterClockSlot() {
  static WaiterClock clock = DefaultClock();
  return clock;
}

void ResetWaiterClock() { WaiterClockSlot() = DefaultClock(); }

// A null pointer has two meanings, option absent or option refused, and only the second member of
// the pair tells them apart.
std::pair<std::shared_ptr<model::WaitInfo>, common::Result<void>> buildWaitInfo(common::InputParams& options) {
  auto it = options.find(std::string(kWaiterOption));
  if (it == options.end() || !it->second) return {nullptr, {}};
  const std::string& value = it->second->Value;
  // Blank text gets its own error here; the parser would report it as malformed JSON.
  const auto first = value.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) {
    return {nullptr, common::Fail(common::UseTagError(
                         common::GetMessageWithOneParam("PARAM_VALUE_IS_EMPTY_ERROR", kWaiterOption)))};
  }
  nlohmann::ordered_json decoded;
  try {
    decoded = nlohmann::ordered_json::parse(value);
  } catch (const nlohmann::json::exception& e) {
    return {nullptr, common::Fail(common::UseTagError(
                         common::GetMessageWithTwoParam("OUTPUT_PARAM_INVALID_ERROR", kWaiterOption, e.what())))};
  }
  // Text such as [1,2] parses without an exception but has no keys to look up.
  if (!decoded.is_object()) {
    const std::string cause = "value of type " + std::string(decoded.type_name()) + " is not an object";
    return {nullptr, common::Fail(common::UseTagError(
                         common::GetMessageWithTwoParam("OUTPUT_PARAM_INVALID_ERROR", kWaiterOption, cause)))};
  }
  auto info = checkWaitParam(decoded);
  if (!info) return {nullptr, common::Fail(info.error())};
  return {std::make_shared<model::WaitInfo>(std::move(*info)), {}};
}

// The first problem found is the one reported: {"c":1} fails on the missing expr, not on c. The
// check for extra keys must stay last, since before that the known keys are still in the object.
common::Result<model::WaitInfo> checkWaitParam(nlohmann::ordered_json& m) {
  model::WaitInfo info;
  auto expr = TakeText(m, "expr");
  if (!expr) return common::Fail(expr.error());
  info.Expr = std::move(*expr);
  auto to = TakeText(m, "to");
  if (!to) return common::Fail(to.error());
  info.To = std::move(*to);
  if (auto it = m.find("timeout"); it != m.end()) {
    auto t = checkTimeout(*it);
    if (!t) return common::Fail(t.error());
    info.Timeout = *t;
    m.erase(it);
  }
  if (auto it = m.find("interval"); it != m.end()) {
    auto i = checkInterval(*it);
    if (!i) return common::Fail(i.error());
    info.Interval = *i;
    m.erase(it);
  }
  if (auto r = checkExtraParam(m); !r) return common::Fail(r.error());
  return info;
}

common::Result<int> checkTimeout(const nlohmann::ordered_json& v) { return IntegralInRange(v, "timeout", 1, 600); }

common::Result<int> checkInterval(const nlohmann::ordered_json& v) { return IntegralInRange(v, "interval", 2, 10); }

common::Result<void> checkExtraParam(const nlohmann::ordered_json& m) {
  if (m.empty()) return {};
  std::vector<std::string> keys;
  for (const auto& [key, value] : m.items()) keys.push_back(key);
  // ordered_json keeps the typed order; sorting makes the message independent of it.
  std::sort(keys.begin(), keys.end());
  std::string list;
  for (size_t i = 0; i < keys.size() && i < kMaxListedKeys; ++i) list += (i ? "," : "") + keys[i];
  if (keys.size() > kMaxListedKeys) list += "...";
  return common::Fail(common::UseTagError(
      common::GetMessageWithTwoParam("PARAM_WAITER_UNKNOWN_KEY_ERROR", kWaiterOption, list)));
}

WaitCheck parseRspForWait(const model::HttpResponse* resp, const model::WaitInfo& info, std::int64_t deadline) {
  auto body = model::GetResponseBody(resp, true);
  if (!body) return WaitCheck{false, false, body.error()};
  // The result is rendered as JSON, so a string keeps its quotes: for {"status":"ACTIVE"} the
  // target must be "ACTIVE" with the quotes, while for {"n":5} it is plain 5.
  const output::OutputText rendered = output::FormatOutput(config::Output{"json", info.Expr, ""}, *body);
  if (rendered.err) {
    return WaitCheck{false, false,
                     common::UseTagError(common::GetMessageWithTwoParam(
                         "PARAM_WAITER_ERROR", "expr", reBuildError(rendered.err->errMessage)))};
  }
  // Tested before the deadline, so a matching answer that arrives late still counts as success.
  if (rendered.text == info.To) return WaitCheck{false, true, std::nullopt};
  // A check exactly at the deadline still polls again; only a later one times out.
  if (WaiterClockSlot().nowSeconds() > deadline) {
    return WaitCheck{false, false,
                     common::OpenApiTagError(common::GetMessageWithThreeParam("WAITER_TIMEOUT_ERROR", info.Expr,
                                                                              rendered.text, info.To))};
  }
  return WaitCheck{true, false, std::nullopt};
}

std::string reBuildError(std::string_view text) {
  std::string out(text);
  const std::string lead = common::GetMessageWithOneParam("JSON_JMESPATH_QUERY_PRINT_ERROR", "");
  if (!lead.empty() && out.starts_with(lead)) out.erase(0, lead.size());
  // The search resumes 4 characters on, just past the "expr" that was put in.
  for (size_t at = out.find("cli-query"); at != std::string::npos; at = out.find("cli-query", at + 4)) {
    out.replace(at, 9, "expr");
  }
  return out;
}

void waitExecute(model::Context& ctx, const model::HttpResponse& first, model::CLIRequest req) {
  if (!ctx.Command || !ctx.Command->Wait) return;
  model::Command& cmd = *ctx.Command;
  const model::WaitInfo info = *cmd.Wait;
  WaiterClock& clock = WaiterClockSlot();
  // The time-out is noticed only when an answer is checked, so a wait can outlast it by a pause
  // and a request.
  const std::int64_t deadline = clock.nowSeconds() + info.Timeout;
  const bool savedDebug = common::DebugFlag;

  common::Channel<bool> stop;
  std::thread spinner;
  std::optional<model::HttpResponse> current = first;
  WaitCheck outcome;
  for (bool firstPass = true;; firstPass = false) {
    outcome = parseRspForWait(current ? &*current : nullptr, info, deadline);
    if (!outcome.pollAgain) break;
    // The spinner starts only once a second request is needed. Its thread refers to stop, which
    // therefore has to outlive it; the join below sees to that.
    if (firstPass) {
      const std::string text = common::GetMessage("WAITER_WAITING_TIPS");
      spinner = std::thread([&stop, text] { common::SpinnerDuringBusy(stop, text); });
      // A trace line would tear the spinner's line apart.
      common::DebugFlag = false;
    }
    clock.sleep(info.Interval);
    InvokeResult next = restInvoke(req, ctx.DebugRequest, cmd.Profile.get(), ctx.Write);
    // A failed request replaces the earlier verdict and ends the wait, with no retry.
    if (next.err) {
      outcome = WaitCheck{false, false, next.err};
      break;
    }
    current = std::move(next.response);
  }
  // No spinner exists if the first answer settled the matter. Joining before the outcome is
  // printed keeps the two from mixing on the console.
  if (spinner.joinable()) {
    stop.Send(true);
    spinner.join();
  }
  stop.Close();
  if (outcome.err) common::Errorln(*outcome.err);
  if (outcome.met) {
    common::Infoln(common::GetMessageWithTwoParam("WAITER_WAITING_SUCCESS", info.Expr, info.To));
  } else {
    // Follows an error line as well, so a failed wait prints both.
    common::Warnln(common::GetMessage("WAITER_EXPR_ERROR"));
  }
  // Each way out of the loop leads here, so the flag is restored whatever the outcome.
  common::DebugFlag = savedDebug;
}

}  // namespace orvex::cli
