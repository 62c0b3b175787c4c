/*
 * Builds escape sequences in the buffer of VT100Writer, which PosixWriter empties into its
 * descriptor on Flush. The buffer has no lock, so a writer shared between threads needs one
 * outside; the mutex here guards only the registered pointer.
 */
#include "lineeditor/console_writer.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include <mutex>

#include "util/write_all.h"

namespace orvex::lineeditor {
namespace {

// Relies on the order of Color: 1 to 8 become 30 to 37, and 9 to 16 become 90 to 97. Values
// outside the enum fall back to the default, 39.
int Foreground(int c) {
  if (c < ColorDefault || c > ColorBrightWhite) c = ColorDefault;
  if (c == ColorDefault) return 39;
  return c < ColorBrightBlack ? 29 + c : 81 + c;
}

int Background(int c) { return Foreground(c) + 10; }

std::mutex& RegistryLock() {
  static std::mutex mu;
  return mu;
}

// Hands out a reference, so callers must hold RegistryLock while they use it.
std::shared_ptr<ConsoleWriter>& Registered() {
  static std::shared_ptr<ConsoleWriter> writer;
  return writer;
}

}  // namespace

void VT100Writer::Write(std::string_view bytes) {
  for (char c : bytes) buffer.push_back(c == '\x1b' ? '?' : c);
}

void VT100Writer::CursorGoTo(int row, int col) {
  if (row == 0 && col == 0) {
    buffer.append("\x1b[H");
    return;
  }
  buffer.append("\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H");
}

void VT100Writer::Move(int n, char forward, char reverse) {
  if (n == 0) return;
  // Negated as long, because the lowest int has no positive counterpart in int.
  buffer.append("\x1b[" + std::to_string(n < 0 ? -static_cast<long>(n) : n));
  buffer.push_back(n < 0 ? reverse : forward);
}

void VT100Writer::SetTitle(std::string_view title) {
  buffer.append("\x1b]2;");
  for (char c : title) {
    // BEL ends the title sequence, so one inside the title would cut it short and spill the rest
    // onto the screen.
    if (c != 0x13 && c != 0x07) buffer.push_back(c);
  }
  buffer.push_back('\x07');
}

void VT100Writer::SetColor(Color fg, Color bg, bool bold) {
  SetDisplayAttributes(fg, bg, {bold ? AttrBold : AttrReset});
}

void VT100Writer::SetDisplayAttributes(Color fg, Color bg, const std::vector<int>& attrs) {
  buffer.append("\x1b[");
  for (int a : attrs) {
    if (a >= AttrReset && a <= AttrPrimaryFont) buffer.append(std::to_string(a) + ";");
  }
  // Colours come last, since a 0 among the attributes resets colours too.
  buffer.append(std::to_string(Foreground(fg)) + ";" + std::to_string(Background(bg)) + "m");
}

common::Result<void> PosixWriter::Flush() {
  // One frame, one write; a failed write leaves the rest for the next flush.
  if (auto r = util::WriteAll(fd, buffer); !r) {
    // Drops only the bytes already written, so the next flush continues mid-frame without
    // repeating any.
    buffer.erase(0, r.error().written);
    return common::Fail(common::CliErrorType{"write: " + r.error().reason()});
  }
  // Swapping also releases the memory, which clear would normally keep.
  std::string().swap(buffer);
  return {};
}

std::shared_ptr<ConsoleWriter> NewStdoutWriter() { return std::make_shared<PosixWriter>(STDOUT_FILENO); }

void registerConsoleWriter(std::shared_ptr<ConsoleWriter> writer) {
  std::lock_guard lock(RegistryLock());
  Registered() = std::move(writer);
}

std::shared_ptr<ConsoleWriter> registeredConsoleWriter() {
  std::lock_guard lock(RegistryLock());
  // The copy made under the lock keeps the writer alive even if another is registered meanwhile.
  return Registered();
}

}  // namespace orvex::lineeditor
