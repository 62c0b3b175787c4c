// The question before HTTPS certificate verification is switched off.
#pragma once

#include "common/errors.h"

namespace orvex::config {

// Asks ASK_SURE_CONFIG_SKIP_SECURE_VERIFY (configure wording: storing "true"
// in a profile) or ASK_SURE_SKIP_SECURE_VERIFY (one command), y/N. A no prints
// CANCELED_SKIP_SECURE_VERIFY. A failed read is returned. -y does not answer.
common::Result<bool> AskSkpSecureVerify(bool configureWording);

}  // namespace orvex::config
