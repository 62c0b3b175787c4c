// The dispatch-side routines that preparing a service call runs in between
// its own steps. The dispatcher installs them; an empty slot is skipped.
#pragma once

#include <functional>
#include <memory>

#include "common/errors.h"
#include "model/command.h"
#include "model/context.h"

namespace orvex::cli {

struct ServiceCallHooks {
  // Required parameters typed (and HasProjectIdParam / HasDomainIdParam set).
  std::function<common::Result<void>(model::Context&)> checkRequiredParam;
  // The cli-waiter settings; the record is kept even when an error comes too.
  std::function<std::pair<std::shared_ptr<model::WaitInfo>, common::Result<void>>(common::InputParams& options)>
      buildWaitInfo;
  // The matched service is a global one.
  std::function<bool()> isGlobalService;
};

ServiceCallHooks& ServiceCallHooksSlot();

// isGlobalService() when installed, else false.
bool IsGlobalService();

}  // namespace orvex::cli
