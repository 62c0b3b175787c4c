// Readers over the storage library's body streams: one that copies what it
// reads to further writers (a part's bytes to its digest while they are
// sent), and the digests of a whole stream.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/errors.h"
#include "vltclient/body_reader.h"

namespace orvex::storagetool::assist {

// Something that takes the bytes read; an error stops the read with it.
using ByteSink = std::function<vltclient::Result<void>(std::string_view)>;

class MultiWritersReader : public vltclient::BodyReader {
 public:
  MultiWritersReader(std::shared_ptr<vltclient::BodyReader> reader, std::vector<ByteSink> writers)
      : reader_(std::move(reader)), writers_(std::move(writers)) {}
  // Reads once; the bytes go to every writer in order. The first writer's
  // error is returned (the bytes were read).
  vltclient::Result<size_t> Read(char* buf, size_t n) override;
  vltclient::Result<int64_t> Length() const override { return reader_->Length(); }

 private:
  std::shared_ptr<vltclient::BodyReader> reader_;
  std::vector<ByteSink> writers_;
};

// The stream's MD5 in standard Base64, or its SHA-256 in hexadecimal, read
// to the end. Error: "copy data error: %v".
common::Result<std::string> Md5Reader(vltclient::BodyReader& reader);
common::Result<std::string> Sha256Reader(vltclient::BodyReader& reader);

// 8 KiB buffers shared by the digests and copies of many parallel files.
std::unique_ptr<std::string> GetByteArrayFromPool();
void PutByteArrayToPool(std::unique_ptr<std::string> buffer);

}  // namespace orvex::storagetool::assist
