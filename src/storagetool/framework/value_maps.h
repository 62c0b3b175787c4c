// Option values typed by the user and the values the storage client
// expects, and the byte-size display of listings and summaries.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/errors.h"

namespace orvex::storagetool::framework {

// Each lookup answers the mapped value; an empty input is the empty value
// (the option was not given). An unknown value is an InvalidArgsError
// carrying the tool's line ("Error: Invalid acl [%s], possible values
// are:[...]" and the like).
common::Result<std::string> BucketAclOf(std::string_view typed);
common::Result<std::string> ObjectAclOf(std::string_view typed);
common::Result<std::string> StorageClassOf(std::string_view typed);
common::Result<std::string> AvailableZoneOf(std::string_view typed);
// -method of the tagging commands: put, get or delete.
common::Result<std::string> MethodOf(std::string_view typed);
// The -payer of a command: an unknown payer is a failure carrying
// "Error: Invalid payer [%s], possible values are:[requester]"
// (InvalidArgsError).
common::Result<std::string> RequestPayerOf(std::string_view typed);

// The storage classes offered: the storageClass feature's list joined by
// "|", else "standard|warm|cold".
std::string getDefaultStorageClassTypeString();

// The option word of a storage class the service reports ("STANDARD_IA"
// shows warm); standard for an empty or unknown one.
std::string StorageClassWord(std::string_view serviceValue);

// With -bf: "" as `humanReadableFormat` (the run's) says, "raw" the number,
// anything else human-readable.
std::string ShownBytesByFormat(std::string_view format, int64_t n, bool humanReadableFormat);

// A blank folder segment ("a//c", "a/ /c") in a download (mode 1), unless
// the run's skipCheckEmptyFolder (`skip`) is set.
bool checkEmptyFolder(std::string_view bucket, std::string_view key, int mode, bool skip);
bool isVltFolder(std::string_view key);

}  // namespace orvex::storagetool::framework
