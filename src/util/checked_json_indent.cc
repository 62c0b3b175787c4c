#include "util/checked_json_indent.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "util/copy_bytes.h"
#include "util/json_blocks.h"
#include "util/json_indent.h"
#include "util/json_indenter.h"
#include "util/threads.h"

namespace orvex::util {
namespace {

using indent_detail::IsSpace;
using json_blocks::BlockMasks;
using json_blocks::kBlock;

constexpr size_t kPieceSize = size_t{1} << 16;
constexpr size_t kNone = static_cast<size_t>(-1);
constexpr char kColon[16] = ": ";

// The text is read in blocks of 64 bytes: the bytes where the layout
// changes (brackets, commas, colons and blanks outside strings) are found
// for a whole block at once, and everything between two of them is copied
// as it stands.
class CheckedIndenter {
 public:
  CheckedIndenter(std::string_view prefix, std::string_view indent, bool convertEscapes,
                  const std::function<void(std::string_view)>& sink)
      : lineBase_(1 + prefix.size()), indentSize_(indent.size()), convertEscapes_(convertEscapes), sink_(sink) {
    // One line end with the deepest indent; each depth uses a head of it.
    line_.reserve(lineBase_ + indent.size() * kMaxJsonNesting + 16);
    line_ += '\n';
    line_.append(prefix);
    for (int d = 0; d < kMaxJsonNesting; ++d) line_.append(indent);
    line_.append(16, '\0');  // read, never written, by PutPadded
    buf_.resize(kPieceSize * 2);
  }

  // Lays out the value `v`, which begins and ends with a token; or a piece
  // of one from just after a comma outside strings (`depth` containers
  // open there) to just after a later one or the value's end.
  void Value(std::string_view v, size_t depth = 0) {
    const char* const base = v.data();
    const size_t n = v.size();
    std::uint64_t inString = 0;  // all ones while a string goes on into the next block
    bool escapeNext = false;     // the next block's first byte is escaped
    size_t runStart = 0;         // the first byte not written yet
    size_t skipTo = 0;           // the end of an empty container, already written
    // The last backslash of the blocks before this one.
    size_t lastBackslash = kNone;
    for (size_t at = 0; at < n; at += kBlock) {
      BlockMasks m;
      if (n - at >= kBlock) {
        m = json_blocks::ScanBlock(base + at);
      } else {
        char tail[kBlock] = {};
        std::memcpy(tail, base + at, n - at);
        m = json_blocks::ScanBlock(tail);
      }
      const std::uint64_t strings = Strings(m, inString, escapeNext);
      std::uint64_t breaks = m.breaks & ~strings;
      // The zeroes after the end of the text are not blanks of it.
      if (n - at < kBlock) breaks &= (std::uint64_t{1} << (n - at)) - 1;
      breaks &= ~Below(skipTo, at);
      while (breaks != 0) {
        const unsigned bit = static_cast<unsigned>(__builtin_ctzll(breaks));
        breaks &= breaks - 1;
        const size_t j = at + bit;
        if (j > runStart) {
          const bool escaped = convertEscapes_ && HasBackslash(runStart, m.backslashes & ((std::uint64_t{1} << bit) - 1),
                                                               at, lastBackslash);
          Run(base + runStart, j - runStart, base + n, escaped);
        }
        runStart = j + 1;
        // The blank most writers put after a comma or colon goes with it.
        auto takeBlank = [&] {
          if (j + 1 < n && base[j + 1] == ' ') {
            runStart = j + 2;
            breaks &= ~(std::uint64_t{2} << bit);
          }
        };
        const char c = base[j];
        switch (c) {
          case ',':
            takeBlank();
            PutChar(',');
            NewLine(depth);
            break;
          case ':':
            takeBlank();
            PutPadded(kColon, 2);
            break;
          case '{':
          case '[': {
            // '[' + 2 is ']', '{' + 2 is '}'.
            const char close = static_cast<char>(c + 2);
            size_t k = j + 1;
            while (k < n && IsSpace(base[k])) ++k;
            if (k < n && base[k] == close) {
              const char empty[16] = {c, close};
              PutPadded(empty, 2);
              // Its breaks are written: those of this block go now, later
              // ones as their block starts.
              skipTo = runStart = k + 1;
              breaks &= ~Below(skipTo, at);
            } else {
              if (depth < static_cast<size_t>(kMaxJsonNesting)) ++depth;
              PutChar(c);
              NewLine(depth);
            }
            break;
          }
          case '}':
          case ']':
            if (depth > 0) --depth;
            NewLine(depth);
            PutChar(c);
            break;
          default: break;  // a blank
        }
      }
      if (m.backslashes != 0) lastBackslash = at + 63 - static_cast<size_t>(__builtin_clzll(m.backslashes));
    }
    if (n > runStart) {
      Run(base + runStart, n - runStart, base + n, convertEscapes_ && HasBackslash(runStart, 0, 0, lastBackslash));
    }
  }

  void Put(const char* s, size_t n) {
    if (used_ + n > buf_.size()) [[unlikely]] {
      Flush();
      if (n > buf_.size()) {
        sink_(std::string_view(s, n));
        return;
      }
    }
    CopyBytes(buf_.data() + used_, s, n);
    used_ += n;
  }

  void Flush() {
    if (used_ > 0) sink_(std::string_view(buf_.data(), used_));
    used_ = 0;
  }

  // Put, for a source whose 16 bytes from `s` can all be read: the short
  // tokens and line ends that make up most of a text are copied 16 bytes at
  // once, the bytes after n written over later.
  void PutPadded(const char* s, size_t n) {
    if (n <= 16 && used_ + 16 <= buf_.size()) [[likely]] {
      std::memcpy(buf_.data() + used_, s, 16);
      used_ += n;
      return;
    }
    Put(s, n);
  }

 private:
  std::string line_;  // a line end, the prefix and the indent kMaxJsonNesting times
  size_t lineBase_;   // the line end and the prefix
  size_t indentSize_;
  bool convertEscapes_;
  const std::function<void(std::string_view)>& sink_;
  std::string buf_;
  size_t used_ = 0;

  // The bytes of the block inside strings (an opening quote included, the
  // closing one not), carrying what goes on into the next block.
  static std::uint64_t Strings(const BlockMasks& m, std::uint64_t& inString, bool& escapeNext) {
    std::uint64_t escaped = 0;
    std::uint64_t starts = m.backslashes;
    if (escapeNext) {
      escaped = 1;
      starts &= ~std::uint64_t{1};
      escapeNext = false;
    }
    // Each backslash not itself escaped escapes the byte after it.
    while (starts != 0) {
      const unsigned k = static_cast<unsigned>(__builtin_ctzll(starts));
      if (k == 63) {
        escapeNext = true;
        break;
      }
      escaped |= std::uint64_t{2} << k;
      starts &= ~(std::uint64_t{3} << k);
    }
    const std::uint64_t strings = json_blocks::PrefixXor(m.quotes & ~escaped) ^ inString;
    inString = static_cast<std::uint64_t>(static_cast<std::int64_t>(strings) >> 63);
    return strings;
  }

  // The bits of the block at `at` for the bytes before `to`.
  static std::uint64_t Below(size_t to, size_t at) {
    if (to <= at) return 0;
    if (to - at >= static_cast<size_t>(kBlock)) return ~std::uint64_t{0};
    return (std::uint64_t{1} << (to - at)) - 1;
  }

  // Whether the bytes from `from` up to the current break hold a backslash:
  // `below` the backslashes of the current block (at `at`) before the
  // break, `lastBefore` the last one of the earlier blocks.
  static bool HasBackslash(size_t from, std::uint64_t below, size_t at, size_t lastBefore) {
    if (below != 0) return at + 63 - static_cast<size_t>(__builtin_clzll(below)) >= from;
    return lastBefore != kNone && lastBefore >= from;
  }

  // A key, string, number or literal of the text that ends at `end`.
  void Run(const char* s, size_t n, const char* end, bool escaped) {
    if (escaped) {
      const std::string converted = unicodeToChinese(std::string_view(s, n));
      Put(converted.data(), converted.size());
    } else if (end - s >= 16) {
      PutPadded(s, n);
    } else {
      Put(s, n);
    }
  }

  void PutChar(char c) {
    if (used_ == buf_.size()) [[unlikely]] Flush();
    buf_[used_++] = c;
  }

  void NewLine(size_t depth) {
    if (used_ >= kPieceSize) Flush();
    PutPadded(line_.data(), lineBase_ + depth * indentSize_);
  }
};

}  // namespace

namespace {

// The laying out in pieces at once: threads at most, and pieces laid out
// but not yet handed on at most (their text is held meanwhile).
constexpr size_t kPieceThreads = 4;
constexpr size_t kPiecesAhead = kPieceThreads + 2;

struct Piece {
  size_t from, to, depth;
  std::string out;
  bool done = false;
};

// Lays out the pieces on threads of their own, in turn, and hands them to
// `sink` in order from this one. False, with nothing handed on, when no
// thread could be had.
bool IndentPieces(std::string_view text, std::vector<Piece>& pieces, std::string_view prefix, std::string_view indent,
                  bool convertEscapes, const std::function<void(std::string_view)>& sink) {
  std::mutex mu;
  std::condition_variable cv;
  size_t next = 0, written = 0;
  auto work = [&] {
    std::string* target = nullptr;
    const std::function<void(std::string_view)> into = [&target](std::string_view s) { target->append(s); };
    CheckedIndenter out(prefix, indent, convertEscapes, into);
    for (;;) {
      size_t k;
      {
        std::unique_lock lock(mu);
        cv.wait(lock, [&] { return next >= pieces.size() || next < written + kPiecesAhead; });
        if (next >= pieces.size()) return;
        k = next++;
      }
      Piece& p = pieces[k];
      std::string laid;
      laid.reserve((p.to - p.from) * 2);
      target = &laid;
      out.Value(text.substr(p.from, p.to - p.from), p.depth);
      out.Flush();
      {
        std::lock_guard lock(mu);
        p.out = std::move(laid);
        p.done = true;
      }
      cv.notify_all();
    }
  };
  // The threads started lay it all out.
  std::vector<std::thread> threads = StartThreads(std::min({kPieceThreads, pieces.size(), MachineThreads()}), work);
  if (threads.empty()) return false;
  for (size_t k = 0; k < pieces.size(); ++k) {
    std::string laid;
    {
      std::unique_lock lock(mu);
      cv.wait(lock, [&] { return pieces[k].done; });
      laid = std::move(pieces[k].out);
    }
    sink(laid);
    {
      std::lock_guard lock(mu);
      written = k + 1;
    }
    cv.notify_all();
  }
  for (auto& t : threads) t.join();
  return true;
}

}  // namespace

void IndentCheckedJson(std::string_view text, std::string_view prefix, std::string_view indent, bool convertEscapes,
                       const std::function<void(std::string_view)>& sink, std::span<const JsonCut> cuts) {
  // White space before the value is dropped, after it kept as it stands.
  size_t first = 0, last = text.size();
  while (first < last && IsSpace(text[first])) ++first;
  while (last > first && IsSpace(text[last - 1])) --last;
  // Cut where the check found commas, the pieces are laid out at once.
  std::vector<Piece> pieces;
  size_t from = first, depth = 0;
  for (const JsonCut& cut : cuts) {
    if (cut.at <= from || cut.at >= last || cut.depth == 0 || cut.depth > static_cast<size_t>(kMaxJsonNesting)) {
      continue;
    }
    pieces.push_back(Piece{from, cut.at, depth});
    from = cut.at;
    depth = cut.depth;
  }
  pieces.push_back(Piece{from, last, depth});
  const std::string_view after = text.substr(last);
  if (pieces.size() > 1 && IndentPieces(text, pieces, prefix, indent, convertEscapes, sink)) {
    if (!after.empty()) sink(after);
    return;
  }
  CheckedIndenter out(prefix, indent, convertEscapes, sink);
  out.Value(text.substr(first, last - first));
  out.Put(after.data(), after.size());
  out.Flush();
}

}  // namespace orvex::util
