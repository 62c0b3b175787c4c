// Draws the prompt, the edited line, the completion menu and the preview of
// the selected suggestion. Every place is worked out from display columns
// and the console size; the console is never asked where the cursor is.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "lineeditor/buffer.h"
#include "lineeditor/completion_manager.h"
#include "lineeditor/console_parser.h"
#include "lineeditor/console_writer.h"

namespace orvex::lineeditor {

class Renderer {
 public:
  explicit Renderer(std::shared_ptr<ConsoleWriter> out) : out(std::move(out)) {}

  // Shows the title, when there is one.
  void Setup();
  void UpdateWinSize(WinSize size) {
    row = size.Row;
    col = size.Col;
  }
  // One frame, written with one flush; nothing while the console has 0
  // columns, only the too-small message when it cannot hold the prompt.
  void Render(Buffer& b, CompletionManager& m);
  // Writes the accepted line once more and moves to the start of a new row.
  void BreakLine(Buffer& b);
  // Clears the title and everything below the cursor.
  void TearDown();

  std::string prefix = "> ";
  std::function<std::pair<std::string, bool>()> livePrefixCallback = [] { return std::make_pair(std::string(), false); };
  std::function<void(const Document&)> breakLineCallback;
  std::string title;

  Color prefixTextColor = ColorBrightBlue;
  Color prefixBGColor = ColorDefault;
  Color inputTextColor = ColorDefault;
  Color inputBGColor = ColorDefault;
  Color previewSuggestionTextColor = ColorBrightGreen;
  Color previewSuggestionBGColor = ColorDefault;
  Color suggestionTextColor = ColorBrightWhite;
  Color suggestionBGColor = ColorCyan;
  Color selectedSuggestionTextColor = ColorBlack;
  Color selectedSuggestionBGColor = ColorBrightCyan;
  Color descriptionTextColor = ColorBlack;
  Color descriptionBGColor = ColorBrightCyan;
  Color selectedDescriptionTextColor = ColorBrightWhite;
  Color selectedDescriptionBGColor = ColorCyan;
  Color scrollbarThumbColor = ColorBrightBlack;
  Color scrollbarBGColor = ColorCyan;

  static constexpr int kMinimumWidth = 4;
  static constexpr std::string_view kTooSmall = "Your console window is too small...";

 private:
  std::string getCurrentPrefix() const;
  void renderPrefix();
  void renderWindowTooSmall();
  void prepareArea(int n);
  int move(int from, int to);
  int backward(int from, int n) { return move(from, from - n); }
  void clear(int position);
  void renderCompletion(Buffer& b, CompletionManager& m);
  // When text written up to `end` stopped in the last column, the terminal
  // keeps the cursor there: go to the next row's start, where the
  // arithmetic puts position `end`.
  void finishRow(int end);
  void flush();

  std::shared_ptr<ConsoleWriter> out;
  std::uint16_t row = 0;
  std::uint16_t col = 0;
  int previousCursor = 0;
};

}  // namespace orvex::lineeditor
