// What a run needs before its command runs: the configuration file (read
// again when another one is named, it changed, or the set-up options differ
// from the last run's), the credential check, the storage client and the
// tool log.
#pragma once

#include <cstdint>

#include "common/errors.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/run_settings.h"
#include "storagetool/framework/set_up_options.h"

namespace orvex::storagetool::framework {

// Sets the run up, building `clients` again when needed and giving them the
// run's configuration; `checkCredentials`: refuse a run without keys and
// endpoint ("Warn: Please set ak, sk and endpoint in the configuration
// file!"). The run's settings. Failures with their text: InitializingError,
// InvalidArgsError.
common::Result<RunSettings> SetUpRun(const SetUpArgs& setUp, const SetUpNames& names, bool checkCredentials,
                                 StorageClients& clients);

// Sets the help language from the configuration's helpLanguage.
void setCurrentLanguage();

}  // namespace orvex::storagetool::framework
