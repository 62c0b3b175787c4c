// An access control list as `stat` shows it: its canned name when the grants
// match one exactly, else the grants as an XML text.
#pragma once

#include <string>

#include "vltclient/model_acl.h"

namespace orvex::storagetool::commands::listing {

// "private", "public-read", "public-read-write", or the XML text. A grant to
// everybody of any permission but READ and WRITE, like a grant to another
// account, has no canned name.
std::string parseAccessControlPolicy(const vltclient::AccessControlPolicy& policy);

}  // namespace orvex::storagetool::commands::listing
