// Rendered text, gathered whole or handed to a stream in pieces as it
// grows, so that a large rendering is never held at once.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace orvex::output {

class TextOut {
 public:
  // Gathers the text (Take gives it).
  TextOut() = default;
  // Writes the text to `w` (nullptr: standard output) in pieces; what is
  // left is written when the object goes.
  explicit TextOut(std::ostream* w) : w_(w), streams_(true) {}
  ~TextOut() { Flush(); }
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;

  // The text not yet handed on: append to it, then call Piece.
  std::string& text() { return text_; }
  void Append(std::string_view s) { text_.append(s); }
  // Hands the text on once it makes a piece (a stream only).
  void Piece() {
    if (streams_ && text_.size() >= kPieceSize) Flush();
  }
  // The gathered text. REQUIRES: not a stream.
  std::string Take() { return std::move(text_); }

 private:
  static constexpr std::size_t kPieceSize = std::size_t{1} << 16;
  void Flush();

  std::ostream* w_ = nullptr;
  bool streams_ = false;
  std::string text_;
};

}  // namespace orvex::output
