/*
 * Covers the drawn bar from its line layout to its thread. The layout tests call RenderTemplate
 * and BarWidth directly with fixed states. The drawing tests run a real DefaultSingleBarChan,
 * either on a pseudo-terminal that OnTerminal puts in place of standard output or on captured
 * output that is no terminal.
 */
#include "storagetool/progress/bar.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>


#include "storagetool/progress/bar_template.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::progress {
namespace {

TEST(BarTest, DefaultTemplateFillsTheLine) {
  const Context counters;
  BarState half;
  half.start = BarClock::now();
  half.time = half.start + std::chrono::milliseconds(2000);
  half.current = 5;
  half.total = 10;
  half.bytes = true;
  half.width = 40;
  // 2.5 per second rounds to 3B/s, and 5 left at 2.5 gives 2s. Texts and spaces take 15 columns,
  // so the bar has 23 inside its brackets and int(11.5) = 11 of them filled.
  EXPECT_EQ(RenderTemplate("{{bar . }} {{percent . }} {{speed .}} {{rtime . }}", half, counters),
            "[===========>           ] 50.00% 3B/s 2s\r")
      << "the bar takes the 25 columns the rest leaves";
  half.bytes = false;
  EXPECT_EQ(RenderTemplate("{{speed .}}", half, counters), "3/s") << "a count bar shows no bytes";
}

TEST(BarTest, WidthByTerminal) {
  const struct {
    int configured;
    std::optional<int> columns;
    int want;
  } cases[] = {
      {0, 250, 120}, {0, 200, 120}, {0, 199, 79}, {0, 100, 79}, {0, 80, 79},
      {0, 79, 78},   {0, 60, 59},   {0, std::nullopt, 79},      {50, 250, 50}, {-3, 60, 59},
  };
  // The pairs 200/199 and 80/79 sit on both sides of the thresholds; -3 shows that a negative
  // width counts as unset.
  for (const auto& c : cases) {
    EXPECT_EQ(BarWidth(c.configured, c.columns), c.want) << c.configured << " " << c.columns.value_or(-1);
  }
}

// Columns a drawn line takes: colour sequences take none.
size_t Visible(const std::string& line) {
  std::string plain;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\033') {
      i = line.find('m', i);
    } else if (line[i] != '\r') {
      plain += line[i];
    }
  }
  return plain.size();
}

TEST(BarTest, BarTakesWhatTheLineLeaves) {
  InitCustomizeElements(true);
  Context counters;
  BarState s;
  s.start = BarClock::now();
  s.time = s.start;
  s.current = 3;
  s.total = 4;
  const struct {
    const char* templ;
    int width;
    size_t want;
  } cases[] = {
      {"{{bar . | tpsBarColor}} {{percent . }} {{tps .}} {{counter . }} {{crtime . }}", 120, 120},
      {"{{bar . | tpsBarColor}} {{percent . }} {{tps .}} {{counter . }} {{crtime . }}", 59, 59},
      {"{{bar .}}", 7, 7},
      {"{{bar .}}|{{bar .}}", 21, 21},
      // No room left: the bar is dropped, the rest stays whole.
      {"{{bar .}} {{percent . }}", 8, 7},
  };
  for (const auto& c : cases) {
    // Width 7 gives a lone bar all seven columns. At width 8 the text " 75.00%" takes seven, and
    // the one column left is below the three a bar needs.
    s.width = c.width;
    EXPECT_EQ(Visible(RenderTemplate(c.templ, s, counters)), c.want) << c.templ << " at " << c.width;
  }
  s.width = 12;
  EXPECT_EQ(RenderTemplate("{{bar .}}", s, counters), "[=======>  ]");
}

TEST(BarTest, QuotedWords) {
  Context counters;
  counters.FinishedStream = 2048;
  BarState s;
  EXPECT_EQ(RenderTemplate(R"({{counter . "stream"}})", s, counters), "2.00KB/?");
}

// Runs `body` with standard output on a fresh terminal of `columns` columns
// and returns what was drawn on it.
std::string OnTerminal(int columns, const std::function<void()>& body) {
  int master = -1, slave = -1;
  struct winsize ws {};
  ws.ws_col = static_cast<unsigned short>(columns);
  ws.ws_row = 24;
  if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return "openpty failed";
  // Raw mode stops the terminal from turning "\n" into "\r\n", which would mislead LastDrawing.
  struct termios raw {};
  ::tcgetattr(slave, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(slave, TCSANOW, &raw);
  // Text already buffered belongs to the old output and has to leave before the switch.
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  ::dup2(slave, STDOUT_FILENO);
  body();
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  ::close(slave);
  // The master is made non-blocking so that the read loop ends once the terminal is drained.
  // Nothing reads while `body` runs, so what it writes has to fit the terminal's buffer.
  std::string out;
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  char buf[4096];
  for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  ::close(master);
  return out;
}

// The last drawing of a terminal's output.
std::string LastDrawing(std::string out) {
  if (out.ends_with("\n")) out.pop_back();
  // A drawing starts with "\r". A template whose last element also ends in one, such as rtime,
  // would give an empty result here.
  const size_t cr = out.rfind('\r');
  return cr == std::string::npos ? out : out.substr(cr + 1);
}

TEST(BarTest, DrawnToTheTerminalsWidth) {
  const struct {
    int columns, configured;
    size_t want;
  } cases[] = {{250, 0, 120}, {60, 0, 59}, {100, 0, 79}, {250, 30, 30}};
  for (const auto& c : cases) {
    int64_t drawnValue = 0, afterValue = 0;
    const std::string out = OnTerminal(c.columns, [&] {
      const Context counters;
      // Built inside the body because the constructor is where standard output is tested for being
      // a terminal.
      DefaultSingleBarChan bar(counters);
      bar.Width = c.configured;
      // So long an interval allows at most one periodic drawing; stopping still waits only for a
      // short sleep step.
      bar.RefreshRate = std::chrono::hours(1);
      bar.SetTemplate("{{bar . }}");
      bar.SetTotalCount(4);
      bar.Send(1);
      bar.Start();
      // Takes effect at once, since Start marks the bar as drawn before it returns. The thread's
      // own drawing may show 1 or 4 of 4, so only the last drawing is compared.
      bar.Set(4);
      drawnValue = bar.Get();
      bar.WaitToFinished();
      afterValue = bar.Get();
    });
    const std::string last = LastDrawing(out);
    EXPECT_EQ(last.size(), c.want) << c.columns << " columns, width " << c.configured << ": " << out;
    std::string full(c.want, '=');
    full.front() = '[';
    full.back() = ']';
    EXPECT_EQ(last, full) << c.columns;
    EXPECT_EQ(drawnValue, 4);
    EXPECT_EQ(afterValue, -1) << "no value once finished";
  }
}

TEST(BarTest, NothingIsDrawnWhenOutputIsNotATerminal) {
  testing::internal::CaptureStdout();
  {
    const Context counters;
    DefaultSingleBarChan bar(counters);
    bar.SetTotalCount(3);
    bar.Start();
    bar.Send64(3);
    bar.WaitToFinished();
  }
  // Not even a newline: running_ never became true, so WaitToFinished and the destructor both
  // returned early.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(ContextTest, ResetGivesUnknownTotals) {
  Context counters;
  // Set away from -1, so the check cannot pass on the defaults.
  counters.TotalCount = 9;
  counters.TotalStream = 7;
  counters.SucceedCount = 4;
  counters.reset();
  EXPECT_EQ(counters.TotalCount, -1);
  EXPECT_EQ(counters.TotalStream, -1);
  EXPECT_EQ(counters.SucceedCount, 0);
}

}  // namespace
}  // namespace orvex::storagetool::progress
