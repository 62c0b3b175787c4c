// The dispatcher of one command line: the storage tool, the interactive
// shell, the cluster commands, a built-in command, a service API call or the
// system help.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "common/param_model.h"
#include "model/context.h"

namespace orvex::cli {

// The routines of neighbouring parts that the dispatcher hands over to.
// Start-up installs them; an empty one means the part is not in this build.
struct DispatchHooks {
  std::function<void(const std::vector<std::string>& args)> handleVltCommand;
  std::function<void(std::ostream& writer)> execPrompt;
  std::function<bool(const std::vector<std::string>& args)> isQkeSupportCommand;
  std::function<void(model::Context&, const std::vector<std::string>&)> handleQkeCommand;
  std::function<common::Result<void>(model::Command&, common::InputParams&)> BuildSkpSecureVerify;
  std::function<common::Result<void>(model::Context&)> CheckTimeoutParams;
  std::function<void(model::Context&)> processServiceCommand;
  std::function<void(model::Context&)> SystemHelp;
  std::function<void()> promptUpdate;
};
DispatchHooks& Hooks();

// Dispatches one line; every failure is printed here, nothing is returned.
void ProcessCommand(model::Context& ctx, const std::vector<std::string>& args);

// buildCommand, then buildInputParams on the words it leaves.
common::Result<common::InputParams> buildInputParamMapAndCommand(model::Command& cmd,
                                                                 const std::vector<std::string>& args);
// Sets Service and Operation from words 1 and 2 when positional; returns the
// option words.
std::vector<std::string> buildCommand(model::Command& cmd, const std::vector<std::string>& args);
// The typed-in parameter map of the option words. A malformed word gives
// PARAM_FORMAT_ERROR; `partial` then holds the map built so far.
common::Result<common::InputParams> buildInputParams(model::Command& cmd, const std::vector<std::string>& words,
                                                     common::InputParams* partial = nullptr);
// (key, value) of one option word; an empty key marks it malformed.
std::pair<std::string, std::string> getParamKeyAndValue(std::string_view word);
// True exactly for the words getParamKeyAndValue takes a key from.
bool checkParamFormat(std::string_view word);
// True for one of the seven flags, ignoring case.
bool IsFlag(std::string_view word);
// Neither begins with "--" nor is a flag.
bool IsPositional(std::string_view word);
// Removes the entries whose key equals one of `names` ignoring case and whose
// value is empty.
void removeSystemParam(common::InputParams& params, const std::vector<std::string>& names);
// Whether the command may send network requests.
bool cmdNeedSendReq(const model::Command& cmd);
// Starts the interactive shell, or refuses inside it.
void interactiveCommand(std::ostream& writer);

}  // namespace orvex::cli
