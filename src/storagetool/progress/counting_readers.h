// Readers that count what an upload or download moves: a length bound, an
// optional running MD5, and every byte added to the progress counters and
// the bar. A rewind takes the counted bytes back.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "storagetool/assist/digests.h"
#include "storagetool/progress/bar.h"
#include "storagetool/progress/context.h"
#include "vltclient/body_reader.h"

namespace orvex::storagetool::progress {

// A bounded reader (vltclient::ReaderWrapper) with an optional MD5 of what
// it delivered.
class CheckSumReader : public vltclient::BodyReader {
 public:
  CheckSumReader(std::shared_ptr<vltclient::BodyReader> inner, int64_t totalCount, bool md5);
  vltclient::Result<size_t> Read(char* buf, size_t n) override;
  vltclient::Result<int64_t> Length() const override { return bounded_.Length(); }
  bool Rewindable() const override { return inner_->Rewindable(); }
  // Starts over from the inner reader's start. Error: "UnsupportResetError"
  // for an inner reader that cannot.
  vltclient::Result<void> Rewind() override;
  // The MD5 of what was delivered ("" without MD5): hexadecimal or Base64.
  std::string HexMd5() const;
  std::string Base64Md5() const;
  int64_t ReadCount() const { return bounded_.ReadCount(); }

 private:
  std::shared_ptr<vltclient::BodyReader> inner_;
  vltclient::ReaderWrapper bounded_;
  std::optional<assist::Digest> md5_;
};

// A CheckSumReader whose bytes also count as transferred on the run's
// `counters` (EffectiveStream, FinishedStream) and step `bar` (may be null).
class SingleProgressReader : public CheckSumReader {
 public:
  SingleProgressReader(std::shared_ptr<vltclient::BodyReader> inner, int64_t totalCount, bool md5,
                       SingleBarChan* bar, Context& counters)
      : CheckSumReader(std::move(inner), totalCount, md5), bar_(bar), counters_(counters) {}
  vltclient::Result<size_t> Read(char* buf, size_t n) override;
  // Rewinds and takes back what was counted.
  vltclient::Result<void> Rewind() override;

 private:
  SingleBarChan* bar_;
  Context& counters_;
  int64_t counted_ = 0;
};

}  // namespace orvex::storagetool::progress
