// Writes JSON text value by value, exactly as RenderCompact renders the same
// value (indent < 0) or as that rendering re-indented for display: one
// member or element a line, `indent` blanks a level, ": " after keys, empty
// objects and lists as "{}" and "[]". For records written straight to text
// without a tree between.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace orvex::config {

class JsonTextWriter {
 public:
  explicit JsonTextWriter(int indent) : indent_(indent) {}

  // A member of the open object: its key, then exactly one value.
  void Key(std::string_view key);
  // Values: at the top, after a Key, or as elements of an open list.
  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  void String(std::string_view s);
  void Int(long long v);
  void Bool(bool v);

  // Room for `bytes` of text: a large record written at once then grows
  // without copying what it holds again and again.
  void Reserve(size_t bytes) { out_.reserve(bytes); }
  // The text written so far.
  std::string Take() { return std::move(out_); }
  // Offers the text written so far to `spill` whenever it holds `bytes` or
  // more between two pieces (never inside a string), so a long listing can be
  // printed from a small buffer. A spill that takes the text returns true and
  // the text is dropped; once one returns false, the text is kept whole from
  // there on and no spill is offered again.
  void SpillEvery(size_t bytes, std::function<bool(std::string_view)> spill) {
    spillAt_ = bytes;
    spill_ = std::move(spill);
  }

 private:
  // Appends at most `most` bytes that put(p) writes at p, returning how many
  // it wrote: one growth check for a whole member rather than one a piece.
  template <class Put>
  void Append(size_t most, Put&& put) {
    if (spill_ && out_.size() >= spillAt_) Spill();
    const size_t at = out_.size();
    out_.resize_and_overwrite(at + most, [&](char* p, size_t) { return at + put(p + at); });
  }
  // The most bytes Lead writes.
  size_t LeadRoom() const { return 2 + open_.size() * static_cast<size_t>(indent_ < 0 ? 0 : indent_); }
  // What comes before a value at `p`: the comma after an earlier element
  // and the line start, none after a key. Returns the bytes written.
  size_t Lead(char* p);
  // The line end and the blanks of the open levels at `p` (nothing in the
  // compact form). Returns the bytes written.
  size_t PutLineStart(char* p) const;
  // True when `s` is written as it is between quotes.
  static bool IsPlain(std::string_view s);
  // `s` between quotes at `p`; returns the bytes written.
  static size_t PutQuoted(char* p, std::string_view s);
  void Open(char c);
  void Close(char c);
  void QuotedByRenderer(std::string_view s);
  void Spill();

  std::string out_;
  int indent_;
  std::string open_;  // per open container: 1 while nothing is written in it
  bool afterKey_ = false;
  size_t spillAt_ = 0;
  std::function<bool(std::string_view)> spill_;
};

}  // namespace orvex::config
