#include "cli/credential_hooks.h"

namespace orvex::cli {

CredentialHooks& CredentialHooksSlot() {
  static CredentialHooks hooks;
  return hooks;
}

}  // namespace orvex::cli
