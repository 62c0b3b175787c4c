// The waiter of cli-waiter: repeats a successful call until a query over the
// answer yields the target text, within a time-out, with a spinner.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "common/errors.h"
#include "common/param_model.h"
#include "model/cli_request.h"
#include "model/command.h"
#include "model/context.h"
#include "model/http_types.h"

namespace orvex::cli {

// The cli-waiter settings of the typed options; null when the option was not
// typed. Errors, all [USE_ERROR]: PARAM_VALUE_IS_EMPTY_ERROR (blank),
// OUTPUT_PARAM_INVALID_ERROR (not a JSON object) and those of checkWaitParam.
std::pair<std::shared_ptr<model::WaitInfo>, common::Result<void>> buildWaitInfo(common::InputParams& options);

// "expr" and "to" (texts, required), "timeout" (1 to 600, default 180) and
// "interval" (2 to 10, default 5); each key taken is removed from `m`, and
// any key left over is an error.
common::Result<model::WaitInfo> checkWaitParam(nlohmann::ordered_json& m);
common::Result<int> checkTimeout(const nlohmann::ordered_json& v);
common::Result<int> checkInterval(const nlohmann::ordered_json& v);
// PARAM_WAITER_UNKNOWN_KEY_ERROR with the keys left (sorted, five at most,
// then "...").
common::Result<void> checkExtraParam(const nlohmann::ordered_json& m);

// The verdict on one answer.
struct WaitCheck {
  bool pollAgain = false;
  bool met = false;
  std::optional<common::CliErrorType> err;
};
// Evaluates the expression over the answer (whose body must be JSON with a
// status of 200 to 399) and compares its JSON rendering with the target.
// Past `deadline` (Unix seconds) an unmet target is WAITER_TIMEOUT_ERROR.
WaitCheck parseRspForWait(const model::HttpResponse* resp, const model::WaitInfo& info, std::int64_t deadline);

// A query error in the waiter's words: the query-failure lead-in removed and
// "cli-query" named "expr".
std::string reBuildError(std::string_view text);

// Polls with `req` until the first answer's successor meets the target, an
// error or the time-out; prints the outcome. The first answer is checked at
// once; the caller then handles that first answer.
void waitExecute(model::Context& ctx, const model::HttpResponse& first, model::CLIRequest req);

// The clock and pause of the waiter; tests replace them.
struct WaiterClock {
  std::function<std::int64_t()> nowSeconds;
  std::function<void(int seconds)> sleep;
};
WaiterClock& WaiterClockSlot();
void ResetWaiterClock();

}  // namespace orvex::cli
