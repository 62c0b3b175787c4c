// The checks every built-in command runs before it acts: the operation word
// against the command's operation list, and the typed options against the
// allowed parameters of the command and operation, with their values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "common/param_model.h"
#include "model/command.h"
#include "model/context.h"

namespace orvex::system {

// True when the command's operation is one of `operations` (any case).
// Otherwise prints OPERATION_INVALID_ERROR, or OPERATION_NO_ERROR when no
// operation was typed (unless --help), and returns false.
bool checkMultiCmdInput(const model::Command& cmd, const std::vector<std::string>& operations);

// The option check of a built-in command: key check, then value checks. May
// remove shadowed short forms and resolve "custom." values in the map.
common::Result<void> getParamMapAndCheck(model::Context& ctx);

// Every typed option is allowed (under its cli- or short form) and not empty.
common::Result<void> checkSystemParamKey(const common::InputParams& params, const std::vector<std::string>& allowed);
common::Result<void> checkSystemParamValue(model::Context& ctx, const std::vector<std::string>& allowed);
common::Result<void> checkParams(model::Command& cmd, common::InputParams& params,
                                 const std::vector<std::string>& allowed);
common::Result<void> checkSysParamValueValid(std::string_view name, std::string_view shown,
                                             const common::InputParam& p);
common::Result<void> checkTimeout(std::string_view name, std::string_view shown, const common::InputParam& p);
common::Result<void> checkConflictCustomFlag(const common::InputParams& params, bool isSet);
common::Result<void> checkGroupedAuthParams(const common::InputParams& params);

// Installs the allowed-parameter lists of the built-in commands into the
// system parameter table (start-up calls it once; repeating it is harmless).
void RegisterSystemParamLists();

// The steps every built-in operation takes before it runs: log lines name the
// command and operation, then the option check; a failure is printed with the
// help hint. True when the operation may run.
bool PrepareBuiltinOperation(model::Context& ctx);

// Prints the error of a failed option check and the help hint
// ("Run `<cli> <service> <operation> --help` for help.").
void PrintOptionCheckError(const model::Command& cmd, const common::CliErrorType& err);

}  // namespace orvex::system
