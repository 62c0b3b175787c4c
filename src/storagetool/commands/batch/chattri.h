// `chattri`: set one property of a bucket, of one object or of every object
// (or version) under a prefix: storage class, canned ACL, ACL document or
// metadata.
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::commands::batch {

extern const command::CommandSpec kChattri;

}  // namespace orvex::storagetool::commands::batch
