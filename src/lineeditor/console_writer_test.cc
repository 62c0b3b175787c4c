/*
 * Pins the exact bytes of the sequences, then runs PosixWriter against real pipes to see what
 * stays buffered after a failed or partial write. The last test swaps the process-wide write
 * function, so it has to put the real one back before it ends.
 */
#include "lineeditor/console_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "util/write_all.h"

namespace orvex::lineeditor {
namespace {

// Expected codes follow from the enum order: ColorBrightWhite is 16, giving 81 + 16 = 97, and
// ColorCyan as background is 29 + 7 + 10 = 46. Some literals are split, as in "\x07" "b", because
// a following hex digit would otherwise be read as part of the escape.
TEST(VT100WriterTest, Sequences) {
  struct Case {
    const char* name;
    std::function<void(VT100Writer&)> call;
    std::string bytes;
  } cases[] = {
      {"up 0", [](VT100Writer& w) { w.CursorUp(0); }, ""},
      {"up -3", [](VT100Writer& w) { w.CursorUp(-3); }, "\x1b[3B"},
      {"down -2", [](VT100Writer& w) { w.CursorDown(-2); }, "\x1b[2A"},
      {"backward 12", [](VT100Writer& w) { w.CursorBackward(12); }, "\x1b[12D"},
      {"forward -1", [](VT100Writer& w) { w.CursorForward(-1); }, "\x1b[1D"},
      {"goto 0 0", [](VT100Writer& w) { w.CursorGoTo(0, 0); }, "\x1b[H"},
      {"goto 3 7", [](VT100Writer& w) { w.CursorGoTo(3, 7); }, "\x1b[3;7H"},
      {"title", [](VT100Writer& w) { w.SetTitle("a\x07" "b\x13"); }, "\x1b]2;ab\x07"},
      {"clear title", [](VT100Writer& w) { w.ClearTitle(); }, "\x1b]2;\x07"},
      {"text", [](VT100Writer& w) { w.WriteStr("x\x1b[31m\n"); }, "x?[31m\n"},
      {"raw", [](VT100Writer& w) { w.WriteRawStr("x\x1b[31m"); }, "x\x1b[31m"},
      {"colour", [](VT100Writer& w) { w.SetColor(ColorBrightWhite, ColorCyan, false); }, "\x1b[0;97;46m"},
      {"bold", [](VT100Writer& w) { w.SetColor(ColorBlack, ColorBrightCyan, true); }, "\x1b[1;30;106m"},
      {"default", [](VT100Writer& w) { w.SetColor(ColorDefault, ColorDefault, false); }, "\x1b[0;39;49m"},
      {"unknown colour", [](VT100Writer& w) { w.SetColor(Color(42), Color(42), false); }, "\x1b[0;39;49m"},
      {"attributes", [](VT100Writer& w) { w.SetDisplayAttributes(ColorRed, ColorDefault, {AttrBold, AttrUnderline, 99}); },
       "\x1b[1;4;31;49m"},
      {"no attributes", [](VT100Writer& w) { w.SetDisplayAttributes(ColorDefault, ColorDefault, {}); }, "\x1b[39;49m"},
      {"show", [](VT100Writer& w) { w.ShowCursor(); }, "\x1b[?12l\x1b[?25h"},
      {"scroll", [](VT100Writer& w) { w.ScrollDown(); w.ScrollUp(); }, "\x1b" "D\x1b" "M"},
  };
  for (const Case& c : cases) {
    // Each case gets a new writer, since sequences pile up in the buffer.
    VT100Writer w;
    c.call(w);
    EXPECT_EQ(w.Buffered(), c.bytes) << c.name;
  }
}

TEST(PosixWriterTest, FailedFlushKeepsTheBytesForTheNext) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Writing to descriptor -1 fails before any byte is taken, so the whole text must remain.
  PosixWriter bad(-1);
  bad.WriteStr("first");
  EXPECT_FALSE(bad.Flush());
  EXPECT_EQ(bad.Buffered(), "first");

  PosixWriter good(fds[1]);
  good.WriteStr("frame");
  ASSERT_TRUE(good.Flush());
  EXPECT_EQ(good.Buffered(), "");
  EXPECT_TRUE(good.Flush());  // an empty flush is fine
  char buf[16] = {};
  // Exactly five bytes show that the empty flush added nothing. The zeroed array also ends the
  // string for the comparison below.
  EXPECT_EQ(read(fds[0], buf, sizeof buf), 5);
  EXPECT_EQ(std::string(buf), "frame");
  close(fds[0]);
  close(fds[1]);
}

// A terminal that takes part of a frame and then nothing: the flush fails
// (rather than spinning) and keeps exactly the part not written.
TEST(PosixWriterTest, AWriteThatTakesNothingFailsTheFlush) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Static, so that the lambda can reach it without a capture. It outlives the test and is set to
  // 0 for repeated runs in one process.
  static int calls;
  calls = 0;
  util::SetWriteSyscallForTest([](int fd, const void* buf, size_t n) -> ssize_t {
    // The first call really writes "fra" to the pipe; later ones report 0 bytes, where endless
    // retrying would hang.
    return ++calls == 1 ? ::write(fd, buf, std::min<size_t>(n, 3)) : 0;
  });
  PosixWriter w(fds[1]);
  w.WriteStr("frame");
  const auto r = w.Flush();
  // Restored before the assertions, because a failing ASSERT leaves the test at once and would
  // keep the replacement in place for later tests.
  util::SetWriteSyscallForTest(nullptr);
  ASSERT_FALSE(r);
  // The first "write: " is added by Flush; the rest is the reason reported by WriteAll.
  EXPECT_EQ(r.error().Error(), "write: write returned 0");
  EXPECT_EQ(w.Buffered(), "me");
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace orvex::lineeditor
