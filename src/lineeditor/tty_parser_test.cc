#include "lineeditor/tty_parser.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace orvex::lineeditor {
namespace {

// An error text as NextKey reports it.
std::string Marked(std::string_view error) { return std::string("<").append(error).append(">"); }

// A pseudo-terminal pair: the test types on the master side, the parser
// opens the slave by name.
class PtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    slaveName = ptsname(master);
    winsize ws{};
    ws.ws_row = 24;
    ws.ws_col = 37;
    ASSERT_EQ(ioctl(master, TIOCSWINSZ, &ws), 0);
    // Keep one slave descriptor open so the terminal keeps its modes.
    keeper = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(keeper, 0);
  }
  void TearDown() override {
    if (keeper >= 0) close(keeper);
    if (master >= 0) close(master);
  }
  termios Modes() {
    termios t{};
    tcgetattr(keeper, &t);
    return t;
  }
  void Type(std::string_view bytes) { ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  // Reads until a key arrives (at most a second).
  std::string NextKey(PosixParser& p) {
    for (int i = 0; i < 100; ++i) {
      auto r = p.Read();
      if (r) return *r;
      if (r.error().Error() != kNoInput) return Marked(r.error().Error());
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "<none>";
  }
  int master = -1;
  int keeper = -1;
  std::string slaveName;
};

TEST_F(PtyTest, RawModeKeepsOutputProcessingAndIsUndoneExactly) {
  const termios before = Modes();
  PosixParser p(slaveName);
  ASSERT_TRUE(p.Setup());
  const termios raw = Modes();
  EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
  EXPECT_FALSE(raw.c_iflag & (ICRNL | IXON));
  EXPECT_TRUE(raw.c_oflag & OPOST);
  EXPECT_TRUE(raw.c_oflag & ONLCR);
  ASSERT_TRUE(p.TearDown());
  const termios after = Modes();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
}

TEST_F(PtyTest, ReadsOneKeyAtATime) {
  PosixParser p(slaveName);
  ASSERT_TRUE(p.Setup());
  auto idle = p.Read();
  ASSERT_FALSE(idle);
  EXPECT_EQ(idle.error().Error(), kNoInput);  // nothing typed: at once, no waiting
  Type("ls\r\x1b[A\x03中");
  EXPECT_EQ(NextKey(p), "ls");
  EXPECT_EQ(NextKey(p), "\r");  // raw mode: CR stays CR (Ctrl+M, taken as Enter)
  EXPECT_EQ(NextKey(p), "\x1b[A");
  EXPECT_EQ(NextKey(p), "\x03");  // Ctrl+C is a key, not a signal
  EXPECT_EQ(NextKey(p), "中");
  auto size = p.GetWinSize();
  ASSERT_TRUE(size);
  EXPECT_EQ(*size, (WinSize{24, 37}));
  ASSERT_TRUE(p.TearDown());
}

TEST_F(PtyTest, AHungUpTerminalIsTheEndOfInput) {
  PosixParser p(slaveName);
  ASSERT_TRUE(p.Setup());
  close(keeper);
  keeper = -1;
  close(master);
  master = -1;
  EXPECT_EQ(NextKey(p), Marked("EOF"));
  // The prompt's reader stops on the kind.
  auto again = p.Read();
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().kind, common::ErrKind::InputEnded);
}

TEST(TtyParserTest, NoTerminalIsAnError) {
  PosixParser p("/nonexistent/tty");
  auto r = p.Setup();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Error(), "/nonexistent/tty: No such file or directory");
  EXPECT_FALSE(CheckTerminal("/dev/null"));
}

}  // namespace
}  // namespace orvex::lineeditor
