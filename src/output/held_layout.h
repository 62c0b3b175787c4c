// A laid-out text held until it is written, in a fraction of its size.
//
// The text comes in records (one list element each, say). A record is its
// skeleton, the text with a NUL where each value stands (blanks,
// punctuation, keys: alike for most records, so each skeleton is kept
// once), and the values in order: a value that stands in the source text
// as it is printed is kept as its place there, any other as its bytes. A
// record unlike those kept, once many are, is kept as its text.
//
//   HeldLayout held(answerText);
//   skeleton += "{\"n\": \""; skeleton += '\0'; held.Value(name);
//   skeleton += "\"}"; held.Commit(skeleton);
//   ...
//   held.WriteTo(w, '[');   // the text, its first byte replaced
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvex::output {

class HeldLayout {
 public:
  // `source` must outlive the layout; values found inside it are kept as
  // places in it.
  explicit HeldLayout(std::string_view source) : source_(source) {}

  // The text of the next hole of the record being made.
  void Value(std::string_view text);
  // Ends the record: `skeleton` holds a NUL for each Value given since the
  // last Commit, in order, and no other NUL.
  void Commit(std::string_view skeleton);

  // Writes the records' text in order to `w` (nullptr: standard output),
  // its first byte replaced by `first` unless that is NUL, and empties the
  // layout.
  void WriteTo(std::ostream* w, char first = '\0');

  // Bytes held, for tests and measurements.
  size_t HeldBytes() const;

 private:
  std::string_view source_;
  std::vector<std::string> chunks_;  // the records, encoded
  std::string pending_;              // the values of the record being made
  std::string head_;                 // the start of the record being written
  std::size_t lastEnd_ = 0;          // where the last value kept as a place ended
  std::size_t recordStart_ = 0;      // lastEnd_ when the record being made began
  std::size_t values_ = 0;           // the values of the record being made
  std::size_t valueBytes_ = 0;       // and their bytes
  std::size_t textBytes_ = 0;        // the text of the records made
  std::size_t keptBytes_ = 0;        // what the kept skeletons cost
  struct Skeleton {
    std::string text;
    std::vector<std::uint32_t> holes;  // where its NULs stand
  };
  std::deque<Skeleton> skeletons_;
  std::unordered_map<std::string_view, std::uint32_t> index_;  // views of skeletons_' texts
  std::uint32_t last_ = 0;                                     // the skeleton of the last record, from 1
};

}  // namespace orvex::output
