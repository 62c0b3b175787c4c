// The credential routines that request assembly calls. The credentials code
// installs them at start-up; tests install fakes.
#pragma once

#include <functional>

#include "common/errors.h"
#include "common/param_model.h"
#include "model/context.h"

namespace orvex::cli {

struct CredentialHooks {
  // Makes cmd.Profile for the call (region, credentials, project and domain
  // ids). Empty: the configured profile is copied with the call's region.
  std::function<common::Result<void>(model::Context&, common::InputParam& region)> setProfile;
  // Fill the profile's ProjectId / DomainId from the identity service; they
  // never fail (a warning is printed instead). Empty: nothing is looked up.
  std::function<void(model::Context&, common::InputParam& region)> setProjectIdByRemote;
  std::function<void(model::Context&)> setDomainIdByRemote;
};

CredentialHooks& CredentialHooksSlot();

}  // namespace orvex::cli
