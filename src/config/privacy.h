// The privacy agreement asked before the client first reaches the network.
#pragma once

#include "common/errors.h"
#include "config/configuration.h"

namespace orvex::config {

// May the run go on? Yes when agreePrivacy is "true" or the edition is
// privacy-exempt; otherwise asks on standard input (only "y"/"Y" agree; -y
// does not answer) and stores the agreement. Start-up calls it unless the
// first word is "configure"; false ends the run (exit status 0).
bool ConfirmAccessToNetwork(Conf& conf);

// Reads the answer and stores it; false on refusal or a read failure.
bool askForAgreePrivacy(Conf& conf);
// Replaces conf's configuration by a new one holding the agreement and saves it.
common::Result<void> SaveAgreePrivacyToFile(Conf& conf);
// When the configuration could not be loaded: takes the agreement from the
// time record or the environment.
void SetAgreePrivacyByTimeRecord(Conf& conf);

// True on an edition where no agreement is asked.
bool IsPrivacyExemptStation();

}  // namespace orvex::config
