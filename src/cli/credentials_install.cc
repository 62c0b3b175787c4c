/*
 * Stores the credential functions in the shared hook slot and registers the single-sign-on login,
 * so lower layers can call them without including this code.
 */
#include "cli/credentials_install.h"

#include "cli/credential_hooks.h"
#include "cli/credentials.h"
#include "cli/project_ids.h"
#include "config/sso_profile.h"
#include "sso/sso_login.h"

namespace orvex::cli {

void InstallCredentialHooks() {
  CredentialHooks& hooks = CredentialHooksSlot();
  hooks.setProfile = setProfile;
  hooks.setProjectIdByRemote = setProjectIdByRemote;
  hooks.setDomainIdByRemote = setDomainIdByRemote;
  config::RegisterSsoLogin(&sso::SsoLogin);
}

}  // namespace orvex::cli
