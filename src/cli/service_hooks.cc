/*
 * Holds the one hook set; it starts empty, and IsGlobalService() is then false.
 */
#include "cli/service_hooks.h"

namespace orvex::cli {

ServiceCallHooks& ServiceCallHooksSlot() {
  static ServiceCallHooks hooks;
  return hooks;
}

bool IsGlobalService() {
  const auto& fn = ServiceCallHooksSlot().isGlobalService;
  return fn ? fn() : false;
}

}  // namespace orvex::cli
