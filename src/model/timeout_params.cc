#include "model/timeout_params.h"

#include <fmt/format.h>

#include "common/console.h"
#include "common/messages.h"
#include "config/param_checks.h"
#include "config/param_tables.h"
#include "config/request_timeouts.h"
#include "model/number_text.h"
#include "model/profile_choice.h"

namespace orvex::model {
namespace {

double& Entry(std::string_view name) {
  auto& t = config::requestTimeouts();
  return name == "read-timeout" ? t.readTimeoutSeconds : t.connectTimeoutSeconds;
}

common::Result<void> setTimeout(std::string_view typedName, std::string_view name, const common::InputParam& param) {
  long long seconds = 0;
  if (!config::ParseDecimalInt(param.Value, seconds) || seconds < 1) {
    return common::Fail(common::UseTagError(
        common::GetMessageWithTwoParam("PARAM_OUT_OF_RANGE_ERROR", typedName, fmt::format("Min.: {}", 1))));
  }
  Entry(name) = static_cast<double>(seconds);
  return {};
}

void TraceTypedTimeouts(const common::InputParam& read, const common::InputParam& connect) {
  common::CLIDebug(fmt::format("Read and connection timeouts are {}s and {}s respectively.", ValueForDebug(read),
                               ValueForDebug(connect)));
}

common::Result<void> getTimeoutFromConfigure(Context& ctx, common::InputParam& read, common::InputParam& connect) {
  Command& cmd = *ctx.Command;
  if (auto r = SetApiCustomProfile(cmd, ctx.InputParams, "read-timeout"); !r) {
    if (config::FindReservedParam(ctx.InputParams, "profile")) return r;
    if (IsNoConfigOrNoProfileError(r.error())) {
      const auto& t = config::requestTimeouts();
      common::CLIDebug(fmt::format("Read and connection timeouts are {}s and {}s respectively.",
                                   FormatFloatPlain(t.readTimeoutSeconds), FormatFloatPlain(t.connectTimeoutSeconds)));
      return {};
    }
    return r;
  }
  const config::Profile& p = *cmd.Conf->CustomProfile;
  if (read.Value.empty() && p.ReadTimeout > 0) {
    config::requestTimeouts().readTimeoutSeconds = static_cast<double>(p.ReadTimeout);
    read.Value = std::to_string(p.ReadTimeout);
  }
  if (connect.Value.empty() && p.ConnectTimeout > 0) {
    config::requestTimeouts().connectTimeoutSeconds = static_cast<double>(p.ConnectTimeout);
    connect.Value = std::to_string(p.ConnectTimeout);
  }
  TraceTypedTimeouts(read, connect);
  return {};
}

}  // namespace

std::string ValueForDebug(const common::InputParam& param) { return param.IsEncrypt ? "****" : param.Value; }

std::pair<common::InputParamPtr, common::Result<void>> setTimeoutByCondition(Context& ctx, std::string_view name) {
  auto [typed, param] = config::GetReservedParamValueAndWarning(ctx.InputParams, name);
  if (typed.empty() || !param) return {common::MakeInputParam(), {}};
  param->ParamPosition = "both";
  if (auto r = ParseCustomParamValue(ctx, *param, typed); !r) return {common::MakeInputParam(), r};
  return {param, setTimeout(typed, name, *param)};
}

common::Result<void> CheckTimeoutParams(Context& ctx) {
  if (!ctx.Command) ctx.Command = NewCommand();
  auto [read, readResult] = setTimeoutByCondition(ctx, "read-timeout");
  if (!readResult) return readResult;
  auto [connect, connectResult] = setTimeoutByCondition(ctx, "connect-timeout");
  if (!connectResult) return connectResult;
  if (!read->Value.empty() && !connect->Value.empty()) {
    TraceTypedTimeouts(*read, *connect);
    return {};
  }
  return getTimeoutFromConfigure(ctx, *read, *connect);
}

}  // namespace orvex::model
