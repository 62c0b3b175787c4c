#pragma once

#include "common/errors.h"

namespace orvex::util {

// Records CliFilePath and CliHome (the running executable and its folder)
// and deletes the copy a self-update left beside it (".<name>.old").
common::Result<void> SetCliAbsPath();

}  // namespace orvex::util
