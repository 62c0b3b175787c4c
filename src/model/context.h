// The record of one invocation: the command, the output writer, every typed
// parameter and the same parameters filed by position, and the debug copy of
// the request. Operations on it that other parts provide (parameter filing,
// JSON input) are free functions taking a Context&.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/param_model.h"
#include "model/command.h"

namespace orvex::model {

// The request's path, hosts and query as shown in debug output and the log,
// with secret values masked. HostList has as many entries as the request's.
struct CLIDebugRequest {
  std::string Path;
  std::vector<std::string> HostList;
  std::string Query;
};

struct Context {
  std::shared_ptr<model::Command> Command;   // owned by the context
  std::ostream* Write = nullptr;              // set to standard output by the dispatcher
  common::InputParams InputParams;            // every typed --name=value, by name without "--"
  common::InputParams Options;                // system parameters
  common::InputParams PathParams;
  common::InputParams BodyParams;
  common::InputParams QueryParams;
  common::InputParams HeaderParams;
  common::InputParams FormData;
  common::InputParams CookieParams;
  common::InputParams AuthParams;             // typed credential parameters
  bool ConfirmCustomJsonInput = false;
  CLIDebugRequest DebugRequest;
  common::InputParamPtr ProjectIdParam;       // empty value when none is known
  common::InputParamPtr DomainIdParam;
  // The process's exit status: a failure that must not end in 0 sets it.
  int ExitStatus = 0;

  // The command has a JSON input whose file has been parsed.
  bool HaveParsedJsonInput() const {
    return Command && Command->JsonInputInfo && Command->JsonInputInfo->Content;
  }
};

// A new context holding NewCommand(), nine empty maps, an empty debug request
// and empty project-id and domain-id parameters.
std::shared_ptr<Context> NewContext();
// As NewContext, with NewMiddleCommand(conf, profile).
std::shared_ptr<Context> NewMiddleContext(std::shared_ptr<config::Conf> conf,
                                          std::shared_ptr<config::Profile> profile);

}  // namespace orvex::model
