// `chattri`: set one property of a bucket, of one object or of every object
// (or version) under a prefix: storage class, canned ACL, ACL document or
// metadata.
#pragma once

#include <memory>

#include "storagetool/command/command.h"

namespace orvex::storagetool::command {

std::shared_ptr<Command> initChattri();

}  // namespace orvex::storagetool::command
