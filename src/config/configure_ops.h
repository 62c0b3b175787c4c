// The operations of the `configure` command. Each prints its own results and
// errors and returns nothing.
#pragma once

#include <ostream>

#include "common/errors.h"
#include "common/param_model.h"
#include "config/configuration.h"

namespace orvex::config {

void SetConfigure(Conf& conf, common::InputParams& params);
void ShowConfigure(Conf& conf, const common::InputParams& params, std::ostream& w);
void ListConfigure(Conf& conf, const common::InputParams& params, std::ostream& w);
void DeleteConfigure(Conf& conf, const common::InputParams& params);
void CheckConfigureFormat(const Conf& conf);
void InitConfigure();
void ClearAllConfigure();

// Global settings, then the target profile, then one save.
common::Result<void> ModifyAndSaveConfiguration(configuration& c, std::string_view profileName,
                                                common::InputParams& params);
// Finds or creates the target profile, fills it, puts it back, makes it current.
common::Result<void> ModifyProfile(configuration& c, std::string_view profileName, common::InputParams& params);
// Fills a profile's fields from the parameters (shared with `configure init`).
common::Result<void> setProfileValue(const common::InputParams& params, Profile& p);
// AK, SK and security token from the parameters (also temporary profiles).
common::Result<void> SetAKSKAuthParam(const common::InputParams& params, Profile& p);

// Removes config.json (after three overwrite passes), cipher.json and root/.
// Error when config.json stays; false when another path stays.
common::Result<bool> removeAllConfigFiles();

}  // namespace orvex::config
