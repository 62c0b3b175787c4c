/*
 * Passes a stream's bytes on to sinks as they are read, and digests whole streams using pooled
 * buffers. The two digest functions share one read loop and differ in the algorithm and the text
 * encoding of the result.
 */
#include "storagetool/assist/stream_readers.h"

#include <mutex>

#include <fmt/format.h>

#include "storagetool/assist/digests.h"
#include "util/base64.h"
#include "util/hex.h"

namespace orvex::storagetool::assist {
namespace {

struct BufferPool {
  std::mutex mu;
  std::vector<std::unique_ptr<std::string>> free;
};
// The pool is never destroyed, so a thread still running at exit can use it.
BufferPool& Pool() {
  static BufferPool* pool = new BufferPool;  // shared by worker threads until the end
  return *pool;
}

common::Result<std::string> DigestOf(vltclient::BodyReader& reader, Digest digest) {
  auto buf = GetByteArrayFromPool();
  for (;;) {
    auto n = reader.Read(buf->data(), buf->size());
    if (!n) {
      PutByteArrayToPool(std::move(buf));
      return common::Fail(common::CliErrorType{fmt::format("copy data error: {}", n.error().Message())});
    }
    if (*n == 0) break;
    // Only the first *n bytes belong to this read; the rest may be left from earlier use.
    digest.Update(std::string_view(buf->data(), *n));
  }
  PutByteArrayToPool(std::move(buf));
  return digest.Sum();
}

}  // namespace

vltclient::Result<size_t> MultiWritersReader::Read(char* buf, size_t n) {
  auto got = reader_->Read(buf, n);
  if (!got || *got == 0) return got;
  for (const ByteSink& w : writers_) {
    // Calling an empty std::function would throw, so such writers are skipped.
    if (!w) continue;
    // Writers after the failing one do not get this block.
    if (auto r = w(std::string_view(buf, *got)); !r) return vltclient::Fail(r.error());
  }
  return got;
}

common::Result<std::string> Md5Reader(vltclient::BodyReader& reader) {
  auto raw = DigestOf(reader, Digest::Md5());
  if (!raw) return raw;
  return util::Base64Encode(*raw);
}

common::Result<std::string> Sha256Reader(vltclient::BodyReader& reader) {
  auto raw = DigestOf(reader, Digest::Sha256());
  if (!raw) return raw;
  return util::HexEncode(*raw);
}

std::unique_ptr<std::string> GetByteArrayFromPool() {
  BufferPool& p = Pool();
  std::lock_guard lock(p.mu);
  if (p.free.empty()) return std::make_unique<std::string>(8192, '\0');
  auto buf = std::move(p.free.back());
  p.free.pop_back();
  return buf;
}

void PutByteArrayToPool(std::unique_ptr<std::string> buffer) {
  // Other sizes are dropped, so every pooled buffer has 8192 bytes.
  if (!buffer || buffer->size() != 8192) return;
  BufferPool& p = Pool();
  std::lock_guard lock(p.mu);
  p.free.push_back(std::move(buffer));
}

}  // namespace orvex::storagetool::assist
