#include "storagetool/progress/bar_template.h"

#include <chrono>
#include <cmath>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/sizes.h"
#include "storagetool/progress/bar.h"
#include "storagetool/progress/context.h"

namespace orvex::storagetool::progress {
namespace {

std::string BarCells(const BarState& s) {
  constexpr int kWidth = 40;
  const double fraction = s.total > 0 ? std::min(1.0, double(s.current) / double(s.total)) : 0.0;
  const int filled = int(fraction * kWidth);
  std::string bar(size_t(filled), '=');
  if (filled < kWidth) bar += '>';
  bar.resize(kWidth, ' ');
  return "[" + bar + "]";
}

double Elapsed(const BarState& s) { return std::chrono::duration<double>(s.time - s.start).count(); }

std::string SpeedText(double v) {
  return v == 0 ? "?/s" : assist::NormalizeBytes(int64_t(std::llround(v)), "B") + "/s";
}

std::string Remaining(double rate, int64_t left) {
  if (rate <= 0 || left <= 0) return "?\r";
  const double q = double(left) / rate;
  if (q > 9223372036.0) return "?\r";
  return DurationText(std::chrono::seconds(int64_t(q))) + "\r";
}

std::string ElapsedText(const BarState& s) {
  using std::chrono::floor;
  using std::chrono::milliseconds;
  return DurationText(floor<milliseconds>(s.time.time_since_epoch()) - floor<milliseconds>(s.start.time_since_epoch())) +
         "\r";
}

// "crtime": the elapsed time once finished, else what is left over the rate
// the first word picks.
std::string CustomRemaining(const std::vector<std::string_view>& words, const BarState& s) {
  if (s.finished) return ElapsedText(s);
  const auto& c = Counters();
  if (words.empty()) return Remaining(TpsSpeed(s), s.total - s.current);
  if (words[0] == "stream") return Remaining(CustomSpeed(s), s.total - s.current);
  return Remaining(Tps(s), c.TotalCount - c.FinishedCount);
}

std::string Element(std::string_view name, const std::vector<std::string_view>& words, const BarState& s) {
  const bool stream = !words.empty() && words[0] == "stream";
  if (name == "bar") return BarCells(s);
  if (name == "percent") {
    return fmt::format("{:.2f}%", s.total > 0 ? std::min(100.0, 100.0 * double(s.current) / double(s.total)) : 0.0);
  }
  // The plain elements average over the whole bar.
  const double secs = Elapsed(s);
  if (name == "speed") return SpeedText(secs > 0 ? double(s.current) / secs : 0.0);
  if (name == "rtime") {
    if (s.finished) return ElapsedText(s);
    return Remaining(secs > 0 ? double(s.current) / secs : 0.0, s.total - s.current);
  }
  if (name == "cspeed") return SpeedText(CustomSpeed(s));
  if (name == "tps") return fmt::format("tps:{:.2f}", Tps(s));
  if (name == "counter") return CounterText(stream);
  if (name == "crtime") return CustomRemaining(words, s);
  return "";
}

}  // namespace

std::string RenderTemplate(std::string_view templ, const BarState& state) {
  std::string out;
  size_t pos = 0;
  while (pos < templ.size()) {
    const size_t open = templ.find("{{", pos);
    if (open == std::string_view::npos) {
      out += templ.substr(pos);
      break;
    }
    out += templ.substr(pos, open - pos);
    const size_t close = templ.find("}}", open);
    if (close == std::string_view::npos) break;
    std::string_view inner = templ.substr(open + 2, close - open - 2);
    std::string_view colour;
    if (size_t pipe = inner.find('|'); pipe != std::string_view::npos) {
      colour = common::TrimSpace(inner.substr(pipe + 1));
      inner = inner.substr(0, pipe);
    }
    std::vector<std::string_view> words;
    for (std::string_view w : common::Split(common::TrimSpace(inner), ' ')) {
      if (!w.empty() && w != ".") words.push_back(w);
    }
    if (!words.empty()) {
      const std::string_view name = words[0];
      words.erase(words.begin());
      std::string text = Element(name, words, state);
      if (!colour.empty()) {
        if (std::optional<int> code = ColourCode(colour)) text = fmt::format("\033[{}m{}\033[0m", *code, text);
      }
      out += text;
    }
    pos = close + 2;
  }
  return out;
}

}  // namespace orvex::storagetool::progress
