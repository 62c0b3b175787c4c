// A buffered reader over a local file that rewinds to where its data
// begins without reopening the file; the fault-tolerant form turns an
// exception inside a read into a read error.
#pragma once

#include <memory>
#include <string>

#include "vltclient/body_reader.h"

namespace orvex::storagetool::repeatable {

class Reader : public vltclient::BodyReader {
 public:
  // `file` is positioned at `markOffset` by the caller (negative: 0). The
  // buffer holds `bufferSize` bytes, at least 16; a read of at least that
  // many bytes while it is empty reads the file directly.
  Reader(std::shared_ptr<vltclient::BodyReader> file, int bufferSize, int64_t markOffset, bool faultTolerant);
  vltclient::Result<size_t> Read(char* buf, size_t n) override;
  bool Rewindable() const override { return true; }
  // Seeks the file back to the mark and drops what the buffer held.
  vltclient::Result<void> Rewind() override;

 private:
  // A read of the file, failing instead of throwing when fault-tolerant.
  vltclient::Result<size_t> ReadFile(char* buf, size_t n);

  std::shared_ptr<vltclient::BodyReader> file_;
  std::string buffer_;
  size_t pos_ = 0, end_ = 0;
  int64_t markOffset_;
  bool faultTolerant_;
};

}  // namespace orvex::storagetool::repeatable
