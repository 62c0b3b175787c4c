#include "output/value_printer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "common/console.h"
#include "common/text.h"
#include "jmespath/document.h"
#include "jmespath/text_projection.h"
#include "output/decoded_value.h"
#include "output/held_layout.h"
#include "util/float_text.h"
#include "util/threads.h"

namespace orvex::output {
namespace {

using jmespath::Type;
using jmespath::Value;

constexpr size_t kToTheEnd = std::numeric_limits<size_t>::max();

// A string that JSON writes as it is: its encoding holds no backslash.
bool PlainString(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&') return false;
      ++i;
      continue;
    }
    const size_t n = common::Utf8SequenceLength(s, i);
    if (n == 0) return false;
    // U+2028 and U+2029 are escaped by the encoder.
    if (n == 3 && c == 0xE2 && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0xA8) {
      return false;
    }
    i += n;
  }
  return true;
}

bool Printable(const Value& v) {
  switch (v.type()) {
    case Type::Number: return !v.json().is_number_float() || std::isfinite(v.json().get<double>());
    case Type::String: return PlainString(v.text());
    case Type::Array:
      for (size_t i = 0, n = v.size(); i < n; ++i) {
        if (!Printable(v.at(i))) return false;
      }
      return true;
    case Type::Object: {
      bool ok = true;
      v.ForEachMember([&](std::string_view key, const Value& member) { ok = ok && PlainString(key) && Printable(member); });
      return ok;
    }
    default: return true;
  }
}

// Writes the layout into a buffer handed on in pieces, or, held, only when
// Release is called. A held layout is kept compact (HeldLayout), an element
// at a time: its strings as places in the answer's text, its blanks,
// punctuation and keys once for all elements laid out alike.
class Printer {
 public:
  explicit Printer(std::ostream* w) : w_(w) { out_.reserve(kPieceSize * 2); }

  // Held, for a stretch of a list's elements read from `source`: each laid
  // out as one that follows another (after a comma), until BeginList makes
  // the first of them the list's first.
  struct ListStretch {};
  Printer(std::ostream* w, ListStretch, std::string_view source) : w_(w), held_(source) {
    elements_ = 1;
    pad_ = "  ";
  }
  // Whether a stretch holds an element.
  bool HasElements() const { return elements_ > 1; }
  // REQUIRES: a stretch that HasElements.
  void BeginList() { opensList_ = true; }
  ~Printer() {
    if (!held_) Flush();
  }

  // Prints what a held printer holds.
  void Release() {
    if (!out_.empty()) held_->Commit(out_);
    out_.clear();
    held_->WriteTo(w_, opensList_ ? '[' : '\0');
    held_.reset();
  }

  // The line end after the value.
  void End() { out_ += '\n'; }

  // A list printed one element at a time. REQUIRES: at least one element.
  template <bool kCheck = false>
  bool Element(const Value& v) {
    if (elements_++ == 0) {
      Open('[');
    } else {
      Next();
    }
    if (!Print<kCheck>(v)) return false;
    if (held_) {
      held_->Commit(out_);
      out_.clear();
    }
    return true;
  }
  void EndList() { Close(']'); }

  // With kCheck, stops at the first part that is not Printable and gives
  // false: what is laid out so far is then to be dropped.
  template <bool kCheck = false>
  bool Print(const Value& v) {
    switch (v.type()) {
      case Type::Null:
      case Type::Expref: Scalar("null"); return true;
      case Type::Boolean: Scalar(v.json().get<bool>() ? "true" : "false"); return true;
      case Type::Number:
        if constexpr (kCheck) {
          if (!Printable(v)) return false;
        }
        Number(v);
        return true;
      case Type::String: {
        const std::string_view s = v.text();
        if constexpr (kCheck) {
          if (!PlainString(s)) return false;
        }
        out_ += '"';
        Scalar(s);
        out_ += '"';
        return true;
      }
      case Type::Array: {
        const size_t n = v.size();
        if (n == 0) {
          out_ += "[]";
          return true;
        }
        Open('[');
        for (size_t i = 0; i < n; ++i) {
          if (i > 0) Next();
          if (!Print<kCheck>(v.at(i))) return false;
        }
        Close(']');
        return true;
      }
      case Type::Object: {
        if (v.size() == 0) {
          out_ += "{}";
          return true;
        }
        Open('{');
        bool first = true;
        for (const auto& [key, member] : SortedMembers(v)) {
          if constexpr (kCheck) {
            if (!PlainString(key)) return false;
          }
          if (!first) Next();
          first = false;
          Quoted(key);
          out_ += ": ";
          if (!Print<kCheck>(member)) return false;
        }
        Close('}');
        return true;
      }
    }
    return true;
  }

 private:
  static constexpr size_t kPieceSize = size_t{1} << 16;

  void Flush() {
    if (!out_.empty()) common::WriteText(w_, out_);
    out_.clear();
  }
  void NewLine() {
    if (!held_ && out_.size() >= kPieceSize) Flush();
    out_ += '\n';
    out_.append(pad_);
  }
  void Open(char c) {
    out_ += c;
    pad_.append("  ");
    NewLine();
  }
  void Next() {
    out_ += ',';
    NewLine();
  }
  void Close(char c) {
    pad_.resize(pad_.size() - 2);
    NewLine();
    out_ += c;
  }
  void Quoted(std::string_view s) {
    out_ += '"';
    out_.append(s);
    out_ += '"';
  }
  // A value's text: in the layout, or, held, as a hole the layout fills.
  void Scalar(std::string_view text) {
    if (!held_) {
      out_.append(text);
      return;
    }
    out_ += '\0';
    held_->Value(text);
  }
  void Number(const Value& v) {
    std::string& out = held_ ? number_ : out_;
    if (held_) number_.clear();
    if (!AppendInteger(v, out)) out += util::FormatFloatJson(v.json().get<double>());
    if (held_) Scalar(number_);
  }

  std::ostream* w_;
  std::optional<HeldLayout> held_;
  bool opensList_ = false;
  size_t elements_ = 0;
  std::string out_;  // held: the element being laid out, with its holes
  std::string number_;
  std::string pad_;
};

}  // namespace

bool PrintableAsIs(const Value& value) { return Printable(value); }

bool PrintProjected(const jmespath::Expression& expression, const Value& root, std::ostream* w) {
  auto projected = jmespath::Projected::Of(expression, root);
  if (!projected || !*projected) return false;
  // A first walk decides, as the result held whole would: nothing may be
  // printed of a result that is empty or needs the whole-text path.
  bool any = false;
  bool printable = true;
  auto checked = (*projected)->ForEach([&](const Value& element) {
    any = any || !isEmpty(element);
    printable = printable && Printable(element);
  });
  if (!checked || !any || !printable) return false;
  Printer printer(w);
  (void)(*projected)->ForEach([&](const Value& element) { printer.Element(element); });
  printer.EndList();
  printer.End();
  return true;
}

namespace {

using jmespath::TextProjection;

// Walks of a stretch, after one that ended early, tried from later guesses.
constexpr int kWalksPerStretch = 8;

// A walk over part of a list read from the text, laid out held.
struct Segment {
  Segment(std::ostream* w, size_t from, std::string_view text) : start(from), printer(w, Printer::ListStretch{}, text) {}
  size_t start;
  Printer printer;
  bool any = false;  // an element that is not empty
  bool printable = true;
  std::expected<TextProjection::Stop, jmespath::Error> stop = TextProjection::Stop{0, false};

  // Walks [start, until), stopping at an element that is not printable.
  void Walk(const TextProjection& projected, size_t until) {
    stop = projected.Walk(start, until, [&](const Value& element) {
      any = any || !isEmpty(element);
      printable = printer.Element<true>(element);
      return printable;
    });
  }
  bool Sound() const { return stop && printable; }
  // Walked to `until`, not stopped before it.
  bool Reached() const { return Sound() && !stop->closed; }
};

// Walks the stretch [from, until) into `segments`: a walk that ends early
// (closed, failed, refused) may have begun inside an element, so the next
// guessed start after it is tried, a few times. A walk from the list's
// first element (`proven`) began at an element: where it ends, the list
// ends or the answer is refused, and no later walk of it could be used.
void WalkStretch(const TextProjection& projected, size_t from, size_t until, bool proven, std::ostream* w,
                 std::deque<Segment>& segments) {
  for (int tries = 0; tries < kWalksPerStretch && from < until; ++tries) {
    Segment& s = segments.emplace_back(w, from, projected.text());
    s.Walk(projected, until);
    if (s.Reached() || proven) return;
    from = projected.NextStart(s.stop && s.stop->closed ? s.stop->at : from + 1, until);
  }
}

}  // namespace

bool PrintProjected(const TextProjection& projected, std::ostream* w, Sharing sharing) {
  // Each element is read from the text once (a few again where a guessed
  // start fell inside one): the result is laid out as it is evaluated (and
  // checked as it is laid out), and printed only when it is whole, not
  // empty, printable. A large list is walked in stretches on
  // several threads; more stretches than threads, taken in turn, so that a
  // thread that runs late (the machine is busy) walks fewer of them.
  const size_t threads = std::max<size_t>(sharing.threads, 1);
  const size_t pieces =
      std::clamp<size_t>(projected.text().size() / std::max<size_t>(sharing.minBytes, 1), 1, threads * 4);
  const std::vector<size_t> starts = projected.Starts(pieces);
  const size_t n = starts.size();
  std::vector<std::deque<Segment>> stretches(n);
  std::atomic<size_t> next{0};
  auto walk = [&] {
    for (size_t k; (k = next.fetch_add(1)) < n;) {
      WalkStretch(projected, starts[k], k + 1 < n ? starts[k + 1] : kToTheEnd, k == 0, w, stretches[k]);
    }
  };
  // No more threads than the machine runs at once (the stretches stay as
  // many: how the list is cut does not depend on the machine).
  // Where fewer helpers can be had, the others walk it all.
  const size_t workers = std::min({threads, n, util::MachineThreads()});
  std::vector<std::thread> helpers = util::StartThreads(workers - 1, walk);
  walk();
  for (auto& t : helpers) t.join();

  // The walks in the order of their starts. From the first element on, a
  // walk from a proven start proves the start it stops at; where no walk
  // begins at such a start, the list is walked here up to the next walk's
  // start (over guesses that fell inside an element).
  std::vector<Segment*> walks;
  for (auto& stretch : stretches) {
    for (Segment& s : stretch) walks.push_back(&s);
  }
  std::deque<Segment> here;
  std::vector<Segment*> chain;
  size_t at = starts[0];
  for (size_t j = 0;;) {
    while (j < walks.size() && walks[j]->start < at) ++j;
    Segment* s = nullptr;
    if (j < walks.size() && walks[j]->start == at) {
      s = walks[j++];
    } else {
      s = &here.emplace_back(w, at, projected.text());
      s->Walk(projected, j < walks.size() ? walks[j]->start : kToTheEnd);
    }
    if (!s->Sound()) return false;
    chain.push_back(s);
    if (s->stop->closed) break;
    at = s->stop->at;
  }
  if (!projected.CheckRest(chain.back()->stop->at)) return false;
  if (std::none_of(chain.begin(), chain.end(), [](const Segment* s) { return s->any; })) return false;
  for (Segment* s : chain) {
    if (s->printer.HasElements()) {
      s->printer.BeginList();
      break;
    }
  }
  chain.back()->printer.EndList();
  chain.back()->printer.End();
  for (Segment* s : chain) s->printer.Release();
  return true;
}

void PrintValue(const Value& value, std::ostream* w) {
  Printer printer(w);
  printer.Print(value);
  printer.End();
}

}  // namespace orvex::output
