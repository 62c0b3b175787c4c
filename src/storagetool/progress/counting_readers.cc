/*
 * Wraps a body reader so that the bytes passing through are bounded, optionally hashed, and
 * counted. SingleProgressReader lets CheckSumReader do the read, then adds what was delivered to
 * the shared counters and the bar. It keeps its own sum in counted_, so a rewind takes back only
 * its own share.
 */
#include "storagetool/progress/counting_readers.h"

#include "storagetool/progress/context.h"
#include "util/base64.h"
#include "util/hex.h"

namespace orvex::storagetool::progress {
namespace {

vltclient::Error Unsupported() { return vltclient::Error::Client("UnsupportResetError"); }

}  // namespace

// `inner` is copied first and moved second, which relies on inner_ being declared before bounded_.
CheckSumReader::CheckSumReader(std::shared_ptr<vltclient::BodyReader> inner, int64_t totalCount, bool md5)
    : inner_(inner), bounded_(std::move(inner), totalCount) {
  if (md5) md5_ = assist::Digest::Md5();
}

vltclient::Result<size_t> CheckSumReader::Read(char* buf, size_t n) {
  // A bound of 0 ends at once without a read.
  if (bounded_.TotalCount() == 0) return size_t(0);
  auto r = bounded_.Read(buf, n);
  if (r && md5_ && *r > 0) md5_->Update(std::string_view(buf, *r));
  return r;
}

vltclient::Result<void> CheckSumReader::Rewind() {
  if (!inner_->Rewindable()) return vltclient::Fail(Unsupported());
  if (auto r = bounded_.Rewind(); !r) return r;
  // Reset only after the rewind worked, so a failed one leaves the hash as it was.
  if (md5_) md5_->Reset();
  return {};
}

std::string CheckSumReader::HexMd5() const { return md5_ ? util::HexEncode(md5_->Sum()) : std::string(); }
std::string CheckSumReader::Base64Md5() const { return md5_ ? util::Base64Encode(md5_->Sum()) : std::string(); }

vltclient::Result<size_t> SingleProgressReader::Read(char* buf, size_t n) {
  auto r = CheckSumReader::Read(buf, n);
  if (r && *r > 0) {
    const int64_t got = int64_t(*r);
    counters_.EffectiveStream += got;
    counters_.FinishedStream += got;
    counted_ += got;
    if (bar_) bar_->Send64(got);
  }
  return r;
}

vltclient::Result<void> SingleProgressReader::Rewind() {
  if (auto r = CheckSumReader::Rewind(); !r) return r;
  if (counted_ > 0) {
    if (bar_) bar_->Send64(-counted_);
    counters_.EffectiveStream -= counted_;
    counters_.FinishedStream -= counted_;
  }
  // Zeroed so that a second rewind does not take the same bytes back again.
  counted_ = 0;
  return {};
}

}  // namespace orvex::storagetool::progress
