// Where checkpoint records live and how they are stored: one file per
// transfer, named by the MD5 of what identifies the transfer, replaced whole
// on every change (temporary file beside it, then rename), so a kill at any
// instant leaves the old record or the new one, never a torn one.
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"
#include "storagetool/transfer/checkpoint_records.h"

namespace orvex::storagetool::transfer {

enum class CheckpointKind { Upload, Download, Copy };

// The checkpoint folder: `cpd` trimmed, else HOME/.vltutil_checkpoint; its
// sub-folders upload, download and copy are created (0750). Errors: "The
// specified checkpoint folder [%s] is a file, not a folder", the home
// folder's, the folder creation's.
common::Result<std::string> ensureCheckpointDirectory(std::string_view cpd);

// "<folder>/<upload|download|copy>/<md5>.txt", the MD5 taken of
// "bucket_key" or "bucket_key_versionId". Touches nothing.
std::string getCheckpointFile(std::string_view folder, std::string_view bucket, std::string_view key,
                              std::string_view versionId, CheckpointKind kind);

// Whether a name found in the checkpoint folder is the temporary file of a
// record being replaced (".<name>.tmp-XXXXXX"), which readers of the folder
// must skip: it is either about to become the record or a leftover of a kill.
bool IsCheckpointTempFile(std::string_view fileName);

// Replaces the file at `path` whole with the record (mode 0640). The old
// record stays whole when this fails.
common::Result<> recordCheckpointFile(const std::string& path, const UploadFileCheckpoint& record);
common::Result<> recordCheckpointFile(const std::string& path, const DownloadFileCheckpoint& record);
common::Result<> recordCheckpointFile(const std::string& path, const CopyObjectCheckpoint& record);

// Reads the whole file into `record`. Errors: the read's, the XML's.
common::Result<> loadCheckpoint(const std::string& path, UploadFileCheckpoint& record);
common::Result<> loadCheckpoint(const std::string& path, DownloadFileCheckpoint& record);
common::Result<> loadCheckpoint(const std::string& path, CopyObjectCheckpoint& record);

// Removes the file; a missing one is no error.
common::Result<> removeCheckpointFile(const std::string& path);

}  // namespace orvex::storagetool::transfer
