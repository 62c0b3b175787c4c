// `chattri`: set one property of a bucket, of one object or of every object
// (or version) under a prefix: storage class, canned ACL, ACL document or
// metadata.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::batch {

extern const framework::CommandSpec kChattri;

}  // namespace orvex::storagetool::commands::batch
