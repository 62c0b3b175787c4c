// The known keys of the storage tool's configuration file, their defaults
// and their order in the file.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace orvex::storagetool::framework {

inline constexpr const char* kAkPlaceholder = "*** Provide your Access Key ***";
inline constexpr const char* kSkPlaceholder = "*** Provide your Secret Key ***";
inline constexpr const char* kEndpointPlaceholder = "http://your-endpoint";

// Key -> default text; the log paths follow the home folder. Built once.
const std::map<std::string, std::string>& GetDefaultConfig();

// The keys in the order they are written.
const std::vector<std::string>& WriteOrder();

// Drops autoChooseSecurityProvider from the defaults and the write order
// (cloud types other than "osk" do not offer it).
void RemoveAutoChooseSecurityProvider();

}  // namespace orvex::storagetool::framework
