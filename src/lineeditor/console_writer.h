// The output side of the editor: every call turns into text or a VT100
// sequence appended to a buffer, and Flush hands a whole frame to the
// console in one write.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"

namespace orvex::lineeditor {

enum Color : int {
  ColorDefault, ColorBlack, ColorRed, ColorGreen, ColorYellow, ColorBlue, ColorMagenta, ColorCyan, ColorWhite,
  ColorBrightBlack, ColorBrightRed, ColorBrightGreen, ColorBrightYellow, ColorBrightBlue, ColorBrightMagenta,
  ColorBrightCyan, ColorBrightWhite,
};

enum DisplayAttribute : int {
  AttrReset, AttrBold, AttrFaint, AttrItalic, AttrUnderline, AttrSlowBlink, AttrRapidBlink, AttrReverse,
  AttrConceal, AttrCrossedOut, AttrPrimaryFont,
};

class ConsoleWriter {
 public:
  virtual ~ConsoleWriter() = default;
  virtual void WriteRaw(std::string_view bytes) = 0;
  virtual void WriteRawStr(std::string_view text) = 0;
  // The text with every ESC byte replaced by "?": shown text never starts a
  // control sequence.
  virtual void Write(std::string_view bytes) = 0;
  virtual void WriteStr(std::string_view text) = 0;
  virtual void EraseScreen() = 0;
  virtual void EraseUp() = 0;
  virtual void EraseDown() = 0;
  virtual void EraseStartOfLine() = 0;
  virtual void EraseEndOfLine() = 0;
  virtual void EraseLine() = 0;
  virtual void ShowCursor() = 0;
  virtual void HideCursor() = 0;
  virtual void CursorGoTo(int row, int col) = 0;
  // Counts of 0 write nothing; a negative count moves the other way.
  virtual void CursorUp(int n) = 0;
  virtual void CursorDown(int n) = 0;
  virtual void CursorForward(int n) = 0;
  virtual void CursorBackward(int n) = 0;
  virtual void AskForCPR() = 0;
  virtual void SaveCursor() = 0;
  virtual void UnSaveCursor() = 0;
  virtual void ScrollDown() = 0;
  virtual void ScrollUp() = 0;
  virtual void SetTitle(std::string_view title) = 0;
  virtual void ClearTitle() = 0;
  virtual void SetColor(Color fg, Color bg, bool bold) = 0;
  // Writes everything appended since the last successful flush; on failure
  // the bytes stay and go out first with the next flush.
  virtual common::Result<void> Flush() = 0;
};

// Builds the sequences; everything but Flush.
class VT100Writer : public ConsoleWriter {
 public:
  void WriteRaw(std::string_view bytes) override { buffer.append(bytes); }
  void WriteRawStr(std::string_view text) override { buffer.append(text); }
  void Write(std::string_view bytes) override;
  void WriteStr(std::string_view text) override { Write(text); }
  void EraseScreen() override { buffer.append("\x1b[2J"); }
  void EraseUp() override { buffer.append("\x1b[1J"); }
  void EraseDown() override { buffer.append("\x1b[J"); }
  void EraseStartOfLine() override { buffer.append("\x1b[1K"); }
  void EraseEndOfLine() override { buffer.append("\x1b[K"); }
  void EraseLine() override { buffer.append("\x1b[2K"); }
  void ShowCursor() override { buffer.append("\x1b[?12l\x1b[?25h"); }
  void HideCursor() override { buffer.append("\x1b[?25l"); }
  void CursorGoTo(int row, int col) override;
  void CursorUp(int n) override { Move(n, 'A', 'B'); }
  void CursorDown(int n) override { Move(n, 'B', 'A'); }
  void CursorForward(int n) override { Move(n, 'C', 'D'); }
  void CursorBackward(int n) override { Move(n, 'D', 'C'); }
  void AskForCPR() override { buffer.append("\x1b[6n"); }
  void SaveCursor() override { buffer.append("\x1b[s"); }
  void UnSaveCursor() override { buffer.append("\x1b[u"); }
  void ScrollDown() override { buffer.append("\x1b" "D"); }
  void ScrollUp() override { buffer.append("\x1b" "M"); }
  void SetTitle(std::string_view title) override;
  void ClearTitle() override { buffer.append("\x1b]2;\x07"); }
  void SetColor(Color fg, Color bg, bool bold) override;
  common::Result<void> Flush() override { return {}; }

  void SetDisplayAttributes(Color fg, Color bg, const std::vector<int>& attrs);
  const std::string& Buffered() const { return buffer; }

 protected:
  std::string buffer;

 private:
  void Move(int n, char forward, char reverse);
};

// A VT100Writer whose Flush writes to a file descriptor.
class PosixWriter : public VT100Writer {
 public:
  explicit PosixWriter(int fd) : fd(fd) {}
  common::Result<void> Flush() override;

 private:
  int fd;
};

// The writer over standard output.
std::shared_ptr<ConsoleWriter> NewStdoutWriter();

// The process-wide writer of the clear-screen binding.
void registerConsoleWriter(std::shared_ptr<ConsoleWriter> writer);
std::shared_ptr<ConsoleWriter> registeredConsoleWriter();

}  // namespace orvex::lineeditor
