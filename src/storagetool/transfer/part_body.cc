#include "storagetool/transfer/part_body.h"

#include <algorithm>

#include <fmt/format.h>

#include "storagetool/ratelimit/rate_limit_reader.h"
#include "storagetool/repeatable/reader.h"
#include "storagetool/transfer/source_check.h"
#include "util/base64.h"
#include "util/hex.h"

namespace orvex::storagetool::transfer {

namespace {

// Hands the request its bytes once: a retry of the pipeline must not
// restart a counted, digested body halfway.
class SendOnce : public vltclient::BodyReader {
 public:
  explicit SendOnce(std::shared_ptr<vltclient::BodyReader> inner) : inner_(std::move(inner)) {}
  vltclient::Result<size_t> Read(char* buf, size_t n) override { return inner_->Read(buf, n); }
  vltclient::Result<int64_t> Length() const override { return inner_->Length(); }
  void Close() override { inner_->Close(); }

 private:
  std::shared_ptr<vltclient::BodyReader> inner_;
};

// Fails the read that meets the end of the file before the region's last
// byte: the request has promised the region's length, and the service would
// wait for the missing bytes until the socket time-out.
class WholeRegion : public vltclient::BodyReader {
 public:
  WholeRegion(std::shared_ptr<vltclient::BodyReader> inner, int64_t length, std::string path)
      : inner_(std::move(inner)), length_(length), left_(length), path_(std::move(path)) {}
  vltclient::Result<size_t> Read(char* buf, size_t n) override {
    if (left_ <= 0) return size_t(0);
    auto got = inner_->Read(buf, size_t(std::min<int64_t>(int64_t(n), left_)));
    if (!got) return got;
    if (*got == 0 && n > 0) {
      endedEarly->store(true);
      return vltclient::FailClient(fmt::format("Source file [{}] changed", path_));
    }
    left_ -= int64_t(*got);
    return got;
  }
  vltclient::Result<int64_t> Length() const override { return length_; }
  bool Rewindable() const override { return inner_->Rewindable(); }
  vltclient::Result<void> Rewind() override {
    if (auto r = inner_->Rewind(); !r) return r;
    left_ = length_;
    return {};
  }
  void Close() override { inner_->Close(); }

  const std::shared_ptr<std::atomic<bool>> endedEarly = std::make_shared<std::atomic<bool>>(false);

 private:
  std::shared_ptr<vltclient::BodyReader> inner_;
  const int64_t length_;
  int64_t left_;
  std::string path_;
};

Result<std::shared_ptr<vltclient::BodyReader>> openAt(const std::string& path, int64_t offset) {
  if (auto regular = requireRegularFile(path); !regular) return Fail(regular.error());
  auto file = vltclient::FileReader::Open(path);
  if (!file) return Fail(TransferError::Of(file.error()));
  if (auto at = (*file)->Seek(offset, vltclient::SeekFrom::Start); !at) return Fail(TransferError::Of(at.error()));
  return std::shared_ptr<vltclient::BodyReader>(std::move(*file));
}

}  // namespace

Result<PartBody> openPartBody(const TransferSettings& settings, progress::Context& counters, const std::string& path,
                              int64_t offset, int64_t length, bool md5, progress::SingleBarChan* bar,
                              std::shared_ptr<ratelimit::RateLimiter> limiter, Resend resend) {
  auto file = openAt(path, offset);
  if (!file) return Fail(file.error());
  int buffer = static_cast<int>(settings.readBufferFor(std::max<int64_t>(length, 16)));
  auto buffered = std::make_shared<repeatable::Reader>(*file, buffer, offset, settings.faultTolerantMode);
  auto whole = std::make_shared<WholeRegion>(buffered, length, path);
  PartBody part;
  part.endedEarly = whole->endedEarly;
  part.counted = std::make_shared<progress::SingleProgressReader>(whole, length, md5, bar, counters);
  std::shared_ptr<vltclient::BodyReader> top = part.counted;
  if (limiter) top = std::make_shared<ratelimit::RateLimitReader>(top, std::move(limiter));
  part.body = resend == Resend::FromTheStart ? top : std::make_shared<SendOnce>(top);
  return part;
}

Result<std::string> digestFileRange(const std::string& path, int64_t offset, int64_t length, assist::Digest digest) {
  auto file = openAt(path, offset);
  if (!file) return Fail(file.error());
  std::string buf(static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(length, 1), 65536)), '\0');
  for (int64_t left = length; left > 0;) {
    auto n = (*file)->Read(buf.data(), static_cast<size_t>(std::min<int64_t>(left, int64_t(buf.size()))));
    if (!n) return Fail(TransferError::Of(n.error()));
    if (*n == 0) return Fail(sourceFileChanged(path));
    digest.Update(std::string_view(buf.data(), *n));
    left -= int64_t(*n);
  }
  return digest.Sum();
}

Result<DigestHeaders> digestHeaders(const std::string& path, int64_t offset, int64_t length, bool md5, bool sha256) {
  DigestHeaders headers;
  if (sha256) {
    auto sum = digestFileRange(path, offset, length, assist::Digest::Sha256());
    if (!sum) return Fail(sum.error());
    headers.contentSha256 = util::HexEncode(*sum);
  } else if (md5) {
    auto sum = digestFileRange(path, offset, length, assist::Digest::Md5());
    if (!sum) return Fail(sum.error());
    headers.contentMd5 = util::Base64Encode(*sum);
  }
  return headers;
}

}  // namespace orvex::storagetool::transfer
