// With -vmd5, the check that the parts of a multipart upload are the
// file's bytes before the upload is completed: parts sent by an earlier,
// interrupted run were read from the file as it was then, and a file
// rewritten since with the same size and modification time would give an
// object of mixed contents.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "storagetool/transfer/checkpoint_records.h"
#include "storagetool/transfer/transfer_error.h"

namespace orvex::storagetool::transfer {

// A part whose entity tag is not the MD5 of the file's bytes at its range.
struct MismatchedPart {
  int partNumber = 0;
  // Lower-case hexadecimal; empty when the file's length is not the plan's
  // (it ends inside the parts or goes on after them).
  std::string localMd5;
  std::string etag;
};

struct FileAgainstParts {
  std::string md5;  // of the whole file, lower-case hexadecimal
  std::optional<MismatchedPart> mismatch;  // the first one found
};

// Reads the file once, computing its MD5 and each part's, and compares
// every part's recorded entity tag with its MD5 in double quotes. A file
// that ends before or goes on after the last part is a mismatch too.
// REQUIRES: `parts` in order, contiguous from offset 0. Error: the read's.
Result<FileAgainstParts> checkPartsAgainstFile(const std::string& path, const std::vector<UploadPart>& parts);

}  // namespace orvex::storagetool::transfer
