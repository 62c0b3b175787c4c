#include "output/held_layout.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "common/console.h"
#include "util/copy_bytes.h"

namespace orvex::output {
namespace {

// Records are kept in chunks of this size (a larger record in one of its
// own): one buffer grown by doubling would need half as much again while
// it grows.
constexpr std::size_t kChunkSize = std::size_t{1} << 18;
// The written text goes out in pieces of this size.
constexpr std::size_t kPieceSize = std::size_t{1} << 16;
// Skeletons kept for records alike: at most this many, and this many bytes
// and a sixteenth of the text held so far, each counted with what keeping
// it costs besides its text (its entry, its index entry).
constexpr std::size_t kMaxSkeletons = 4096;
constexpr std::size_t kSkeletonBytes = std::size_t{64} << 10;
constexpr std::size_t kSkeletonCost = 128;

[[gnu::always_inline]] inline void AppendNumber(std::string& out, std::uint64_t n) {
  if (n < 0x80) {
    out.push_back(static_cast<char>(n));
    return;
  }
  char bytes[10];
  std::size_t k = 0;
  for (; n >= 0x80; n >>= 7) bytes[k++] = static_cast<char>((n & 0x7F) | 0x80);
  bytes[k++] = static_cast<char>(n);
  out.append(bytes, k);
}

std::uint64_t ReadNumber(const char*& p) {
  std::uint64_t n = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(*p++);
    n |= std::uint64_t{byte & 0x7Fu} << shift;
    if (byte < 0x80) return n;
  }
}

std::uint64_t ZigZag(std::int64_t n) { return (static_cast<std::uint64_t>(n) << 1) ^ static_cast<std::uint64_t>(n >> 63); }
std::int64_t UnZigZag(std::uint64_t n) { return static_cast<std::int64_t>(n >> 1) ^ -static_cast<std::int64_t>(n & 1); }

// Reads the value at p, as HeldLayout::Value wrote it, advancing p; `end`
// is where the last value kept as a place ended, and follows it.
[[gnu::always_inline]] inline std::string_view ReadValue(const char*& p, std::size_t& end, std::string_view source) {
  const std::uint64_t head = ReadNumber(p);
  const auto size = static_cast<std::size_t>(head >> 1);
  if ((head & 1) != 0) {
    const std::string_view bytes(p, size);
    p += size;
    return bytes;
  }
  const auto at = static_cast<std::size_t>(static_cast<std::int64_t>(end) + UnZigZag(ReadNumber(p)));
  end = at + size;
  return std::string_view(source.data() + at, size);
}

}  // namespace

// A value is its length shifted left by one, the low bit set when its
// bytes follow; otherwise the distance from where the last value kept as a
// place ended to where it begins, zigzagged (values of the next element
// mostly stand a little after it, the members of one in another order).
void HeldLayout::Value(std::string_view text) {
  const std::less_equal<const char*> le;
  const bool inSource =
      !text.empty() && le(source_.data(), text.data()) && le(text.data() + text.size(), source_.data() + source_.size());
  valueBytes_ += text.size();
  ++values_;
  if (!inSource) {
    AppendNumber(pending_, (std::uint64_t{text.size()} << 1) | 1);
    pending_.append(text);
    return;
  }
  const auto at = static_cast<std::size_t>(text.data() - source_.data());
  AppendNumber(pending_, std::uint64_t{text.size()} << 1);
  AppendNumber(pending_, ZigZag(static_cast<std::int64_t>(at) - static_cast<std::int64_t>(lastEnd_)));
  lastEnd_ = at + text.size();
}

void HeldLayout::Commit(std::string_view skeleton) {
  // Skeletons are numbered from 1; 0 means the record's text follows as it
  // is written, as it does for a record that matches no kept skeleton once
  // so many are kept, or so much, that the rest are likely each their own:
  // held as text, no record takes much more than its text.
  const std::size_t textSize = skeleton.size() - values_ + valueBytes_;
  std::uint32_t id = last_;
  if (id == 0 || skeletons_[id - 1].text != skeleton) {
    auto found = index_.find(skeleton);
    if (found != index_.end()) {
      id = found->second;
    } else if (skeletons_.size() < kMaxSkeletons &&
               keptBytes_ + skeleton.size() + kSkeletonCost <= kSkeletonBytes + textBytes_ / 16) {
      id = static_cast<std::uint32_t>(skeletons_.size() + 1);
      Skeleton& kept = skeletons_.emplace_back(Skeleton{std::string(skeleton), {}});
      for (std::size_t at = 0; (at = kept.text.find('\0', at)) != std::string::npos; ++at) {
        kept.holes.push_back(static_cast<std::uint32_t>(at));
      }
      index_.emplace(kept.text, id);
      keptBytes_ += skeleton.size() + kSkeletonCost + kept.holes.size() * sizeof(std::uint32_t);
    } else {
      id = 0;
    }
    last_ = id;
  }
  head_.clear();
  AppendNumber(head_, id);
  if (id == 0) {
    // The values go into the text, so the places kept follow on from
    // where the last record's ended.
    AppendNumber(head_, textSize);
    const char* p = pending_.data();
    std::size_t end = recordStart_;
    for (std::size_t from = 0;;) {
      const std::size_t hole = std::min(skeleton.find('\0', from), skeleton.size());
      head_.append(skeleton.substr(from, hole - from));
      if (hole == skeleton.size()) break;
      head_.append(ReadValue(p, end, source_));
      from = hole + 1;
    }
    pending_.clear();
    lastEnd_ = recordStart_;
  }
  const std::size_t size = head_.size() + pending_.size();
  if (chunks_.empty() || chunks_.back().size() + size > chunks_.back().capacity()) {
    chunks_.emplace_back().reserve(std::max(kChunkSize, size));
  }
  chunks_.back().append(head_);
  chunks_.back().append(pending_);
  pending_.clear();
  textBytes_ += textSize;
  recordStart_ = lastEnd_;
  valueBytes_ = values_ = 0;
}

namespace {

// The written text, gathered in a buffer and handed on in pieces.
class Pieces {
 public:
  Pieces(std::ostream* w, char first) : w_(w), first_(first), buffer_(new char[kPieceSize * 2]) {}
  void Append(const char* p, std::size_t n) {
    if (used_ + n > kPieceSize * 2) {
      Flush();
      if (n > kPieceSize) {
        Write(std::string_view(p, n));
        return;
      }
    }
    util::CopyBytes(buffer_.get() + used_, p, n);
    used_ += n;
  }
  void FlushWhenFull() {
    if (used_ >= kPieceSize) Flush();
  }
  void Flush() {
    Write(std::string_view(buffer_.get(), used_));
    used_ = 0;
  }

 private:
  void Write(std::string_view text) {
    if (text.empty()) return;
    if (first_ != '\0') {
      std::string replaced(text);
      replaced.front() = first_;
      first_ = '\0';
      common::WriteText(w_, replaced);
      return;
    }
    common::WriteText(w_, text);
  }
  std::ostream* w_;
  char first_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace

void HeldLayout::WriteTo(std::ostream* w, char first) {
  Pieces out(w, first);
  std::size_t end = 0;
  const char* p = nullptr;
  // Writes the value of the next hole, read at p.
  auto value = [&] {
    const std::string_view v = ReadValue(p, end, source_);
    out.Append(v.data(), v.size());
  };
  for (const std::string& chunk : chunks_) {
    p = chunk.data();
    const char* const stop = p + chunk.size();
    while (p < stop) {
      if (const std::uint64_t id = ReadNumber(p); id != 0) {
        const Skeleton& skeleton = skeletons_[id - 1];
        std::uint32_t from = 0;
        for (const std::uint32_t hole : skeleton.holes) {
          out.Append(skeleton.text.data() + from, hole - from);
          value();
          from = hole + 1;
        }
        out.Append(skeleton.text.data() + from, skeleton.text.size() - from);
      } else {
        const auto size = static_cast<std::size_t>(ReadNumber(p));
        out.Append(p, size);
        p += size;
      }
      out.FlushWhenFull();
    }
  }
  out.Flush();
  *this = HeldLayout(source_);
}

std::size_t HeldLayout::HeldBytes() const {
  std::size_t n = pending_.size();
  for (const std::string& chunk : chunks_) n += chunk.size();
  for (const Skeleton& skeleton : skeletons_) n += skeleton.text.size() + skeleton.holes.size() * 4;
  return n;
}

}  // namespace orvex::output
