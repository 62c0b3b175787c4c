/*
 * Turns a template and the state of a bar into one terminal line. RenderTemplate cuts the template
 * into plain text and elements, has Element produce the texts at once, and keeps bars as empty
 * pieces until the width of the rest is known. VisibleWidth measures the texts and BarCells fills
 * the columns left over. The speed and rtime elements average over the whole bar, while cspeed,
 * tps and crtime take their rates from CustomSpeed, Tps and TpsSpeed.
 */
#include "storagetool/progress/bar_template.h"

#include <chrono>
#include <cmath>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/sizes.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::progress {
namespace {

// The bar element in `cells` columns, brackets included; nothing when
// fewer than three are left.
std::string BarCells(const BarState& s, int cells) {
  if (cells < 3) return "";
  const int inner = cells - 2;
  // A total of zero or below gives an empty bar, and a value past the total is held at full, so
  // filled cannot exceed inner.
  const double fraction = s.total > 0 ? std::min(1.0, double(s.current) / double(s.total)) : 0.0;
  // With 12 cells and 3 of 4 done, inner is 10 and filled is int(7.5) = 7: seven '=', a '>' and
  // two spaces.
  const int filled = int(fraction * inner);
  std::string bar(size_t(filled), '=');
  if (filled < inner) bar += '>';
  bar.resize(size_t(inner), ' ');
  return "[" + bar + "]";
}

// Columns a text takes on the terminal: colour sequences and carriage
// returns take none; every other character one (the texts are ASCII).
int VisibleWidth(std::string_view text) {
  int width = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\033') {
      // Skips to the 'm' that ends a colour sequence; without one the rest counts as no columns.
      const size_t end = text.find('m', i);
      if (end == std::string_view::npos) break;
      i = end;
    } else if (c != '\r' && (c & 0xC0) != 0x80) {
      ++width;
    }
  }
  return width;
}

std::string Coloured(std::string text, std::string_view colour, const Context& counters) {
  if (colour.empty()) return text;
  // The closing reset keeps the colour from running into the text after it.
  if (std::optional<int> code = ColourCode(colour, counters)) return fmt::format("\033[{}m{}\033[0m", *code, text);
  return text;
}

double Elapsed(const BarState& s) { return std::chrono::duration<double>(s.time - s.start).count(); }

std::string SpeedText(double v) {
  return v == 0 ? "?/s" : assist::NormalizeBytes(int64_t(std::llround(v)), "B") + "/s";
}

std::string Remaining(double rate, int64_t left) {
  // No rate yet, nothing left and an unknown total of -1 all come out as "?".
  if (rate <= 0 || left <= 0) return "?\r";
  const double q = double(left) / rate;
  if (q > 9223372036.0) return "?\r";
  // Whole seconds, rounded down: 900 left at 100 per second shows 9s, 10 left at 4 per second
  // shows 2s.
  return DurationText(std::chrono::seconds(int64_t(q))) + "\r";
}

std::string ElapsedText(const BarState& s) {
  using std::chrono::floor;
  using std::chrono::milliseconds;
  // Both points are floored to milliseconds before the subtraction, so a span from 1.9 ms to 3.1
  // ms shows as 2ms.
  return DurationText(floor<milliseconds>(s.time.time_since_epoch()) - floor<milliseconds>(s.start.time_since_epoch())) +
         "\r";
}

// "crtime": the elapsed time once finished, else what is left over the rate
// the first word picks.
std::string CustomRemaining(const std::vector<std::string_view>& words, const BarState& s, const Context& c) {
  if (s.finished) return ElapsedText(s);
  if (words.empty()) return Remaining(TpsSpeed(s), s.total - s.current);
  if (words[0] == "stream") return Remaining(CustomSpeed(s, c), s.total - s.current);
  // Any other word measures objects instead of the bar's own value. With TotalCount at -1 the
  // difference is negative and "?" is shown.
  return Remaining(Tps(s, c), c.TotalCount - c.FinishedCount);
}

std::string Element(std::string_view name, const std::vector<std::string_view>& words, const BarState& s,
                    const Context& c) {
  const bool stream = !words.empty() && words[0] == "stream";
  if (name == "percent") {
    return fmt::format("{:.2f}%", s.total > 0 ? std::min(100.0, 100.0 * double(s.current) / double(s.total)) : 0.0);
  }
  // The plain elements average over the whole bar.
  const double secs = Elapsed(s);
  if (name == "speed") {
    const double v = secs > 0 ? double(s.current) / secs : 0.0;
    // A zero rate goes through SpeedText even on a bar that counts objects, so both kinds show
    // "?/s".
    if (s.bytes || v == 0) return SpeedText(v);
    return assist::NormalizeCount(int64_t(std::llround(v)), "") + "/s";
  }
  if (name == "rtime") {
    if (s.finished) return ElapsedText(s);
    return Remaining(secs > 0 ? double(s.current) / secs : 0.0, s.total - s.current);
  }
  if (name == "cspeed") return SpeedText(CustomSpeed(s, c));
  if (name == "tps") return fmt::format("tps:{:.2f}", Tps(s, c));
  if (name == "counter") return CounterText(c, stream);
  if (name == "crtime") return CustomRemaining(words, s, c);
  return "";
}

}  // namespace

std::string DurationText(std::chrono::milliseconds d) {
  const int64_t ms = d.count();
  if (ms == 0) return "0s";
  if (ms < 1000) return fmt::format("{}ms", ms);
  // For 3605000 ms this gives h = 1, m = 60 % 60 = 0 and rest = 5000. Once there are hours the
  // minutes are written even at 0, hence "1h0m5s".
  const int64_t h = ms / 3600000, m = ms / 60000 % 60, rest = ms % 60000;
  std::string out;
  if (h > 0) out += fmt::format("{}h", h);
  if (h > 0 || m > 0) out += fmt::format("{}m", m);
  // The decimal point stops the trimming of zeros, so 10 s goes from "10.000" over "10." to "10"
  // and keeps its own zero.
  std::string seconds = fmt::format("{}.{:03}", rest / 1000, rest % 1000);
  while (seconds.back() == '0') seconds.pop_back();
  if (seconds.back() == '.') seconds.pop_back();
  return out + seconds + "s";
}

std::string CounterText(const Context& c, bool stream) {
  if (stream) {
    // Read once, since another thread may change the total between the test and the text.
    const int64_t total = c.TotalStream;
    return fmt::format("{}/{}", assist::NormalizeBytes(c.FinishedStream, "B"),
                       total < 0 ? std::string("?") : assist::NormalizeBytes(total, "B"));
  }
  const int64_t total = c.TotalCount;
  return fmt::format("{}/{}", assist::NormalizeCount(c.FinishedCount, ""),
                     total < 0 ? std::string("?") : assist::NormalizeCount(total, ""));
}

std::string RenderTemplate(std::string_view templ, const BarState& state, const Context& counters) {
  // The bar takes the columns the rest of the line leaves, so the other
  // elements are drawn first and the bars filled in after.
  struct Piece {
    std::string text;
    bool bar = false;
    std::string_view colour;
  };
  std::vector<Piece> pieces;
  size_t pos = 0;
  while (pos < templ.size()) {
    const size_t open = templ.find("{{", pos);
    const size_t close = open == std::string_view::npos ? open : templ.find("}}", open);
    if (close == std::string_view::npos) {
      if (open == std::string_view::npos) pieces.push_back({std::string(templ.substr(pos))});
      break;
    }
    pieces.push_back({std::string(templ.substr(pos, open - pos))});
    std::string_view inner = templ.substr(open + 2, close - open - 2);
    std::string_view colour;
    if (size_t pipe = inner.find('|'); pipe != std::string_view::npos) {
      colour = common::TrimSpace(inner.substr(pipe + 1));
      inner = inner.substr(0, pipe);
    }
    std::vector<std::string_view> words;
    for (std::string_view w : common::Split(common::TrimSpace(inner), ' ')) {
      // Words may be written as quoted strings: {{counter . "stream"}}.
      if (w.size() >= 2 && w.front() == '"' && w.back() == '"') w = w.substr(1, w.size() - 2);
      if (!w.empty() && w != ".") words.push_back(w);
    }
    if (!words.empty()) {
      // A copy of the view, not a reference into the vector, so it survives the erase that shifts
      // the other words down.
      const std::string_view name = words[0];
      words.erase(words.begin());
      if (name == "bar") {
        pieces.push_back({"", true, colour});
      } else {
        pieces.push_back({Coloured(Element(name, words, state, counters), colour, counters)});
      }
    }
    pos = close + 2;
  }
  int used = 0, bars = 0;
  for (const Piece& p : pieces) p.bar ? void(++bars) : void(used += VisibleWidth(p.text));
  std::string out;
  for (const Piece& p : pieces) {
    if (!p.bar) {
      out += p.text;
      continue;
    }
    // Reaching a bar piece means `bars` is at least 1, so the division is defined. At width 21
    // with a "|" between two bars, each gets (21 - 1) / 2 = 10 columns; a remainder stays unused.
    const std::string cells = BarCells(state, (state.width - used) / bars);
    // A dropped bar must not leave bare colour sequences behind.
    if (!cells.empty()) out += Coloured(cells, p.colour, counters);
  }
  return out;
}

}  // namespace orvex::storagetool::progress
