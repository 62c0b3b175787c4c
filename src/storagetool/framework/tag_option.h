// The repeatable -tag option of the bucket and object tagging commands and
// its parser.
#pragma once

#include <string>
#include <vector>

#include "common/errors.h"
#include "storagetool/framework/console.h"
#include "vltclient/model_config.h"

namespace orvex::storagetool::framework {

// "key=value" words as tags, in the order given. Errors: "the tags are not
// specified"; "Invalid tag [%s], one equal sign required", "... tagKey cannot
// be empty", "... tag cannot contain [,/|<>=*\] characters", the brackets
// holding every word joined by ", ".
common::Result<std::vector<vltclient::Tag>> checkVltTaggingParamter(const std::vector<std::string>& words);

// The tags as a table: "Index", "Tag Key", "Tag Value" columns, a blank line
// after each row.
void printObjectTaggingListResult(Console& console, const std::vector<vltclient::Tag>& tags);

}  // namespace orvex::storagetool::framework
