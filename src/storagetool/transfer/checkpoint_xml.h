// The XML form of the checkpoint records: one line, no declaration,
// elements in a fixed order. Reading ignores unknown elements and accepts
// any standard escape; an empty text reads as an empty record.
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"
#include "storagetool/transfer/checkpoint_records.h"

namespace orvex::storagetool::transfer {

std::string Marshal(const UploadFileCheckpoint& record);
std::string Marshal(const DownloadFileCheckpoint& record);
std::string Marshal(const CopyObjectCheckpoint& record);

// Errors: "checkpoint is not well-formed XML: %s", "expected root element
// [%s], got [%s]", "invalid value [%s] of element [%s]".
common::Result<> Unmarshal(std::string_view text, UploadFileCheckpoint& record);
common::Result<> Unmarshal(std::string_view text, DownloadFileCheckpoint& record);
common::Result<> Unmarshal(std::string_view text, CopyObjectCheckpoint& record);

}  // namespace orvex::storagetool::transfer
