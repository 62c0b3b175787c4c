// Plugs the credential code into the layers below it: the request
// preparation's credential hooks and the sign-in of `configure sso`.
#pragma once

namespace orvex::cli {

// Fills CredentialHooksSlot() (setProfile, setProjectIdByRemote,
// setDomainIdByRemote) and registers the single-sign-on login. Start-up
// calls it once.
void InstallCredentialHooks();

}  // namespace orvex::cli
