// `clear`: remove the checkpoint records of interrupted transfers, aborting
// the multipart upload an upload or copy record names and deleting the
// temporary file a download record names.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "storagetool/command/command.h"

namespace orvex::storagetool::command {

std::shared_ptr<Command> initClearNew();

// The fields `clear` acts on, read from one record file; empty fields when
// the file is empty. Error: the read's, or the XML's (also a record whose
// root element is not `root`).
struct ClearRecord {
  std::string bucket, key, uploadId, tempFile;
};
common::Result<ClearRecord> loadClearRecord(const std::string& path, std::string_view root);

// A name the transfer engines give a record while replacing it
// (".<name>.tmp-XXXXXX"): not a record, so never cleared.
bool isRecordBeingWritten(std::string_view fileName);

// The temporary file of a download, the only file a download record may
// make `clear` delete.
bool isDownloadTemporary(std::string_view path);

}  // namespace orvex::storagetool::command
