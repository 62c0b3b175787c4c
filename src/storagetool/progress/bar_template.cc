#include "storagetool/progress/bar_template.h"

#include <cmath>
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

double Seconds(const BarState& s) { return double(s.elapsed.count()) / 1000.0; }

std::string Remaining(double rate, int64_t left) {
  if (rate <= 0 || left <= 0) return "?";
  const double q = double(left) / rate;
  if (q > 9223372036.0) return "?";
  return DurationText(std::chrono::milliseconds(int64_t(q) * 1000));
}

std::string Element(std::string_view name, const std::vector<std::string_view>& words, const BarState& s) {
  const bool stream = !words.empty() && words[0] == "stream";
  const double secs = Seconds(s);
  const auto& c = Counters();
  if (name == "bar") return BarCells(s);
  if (name == "percent") {
    return fmt::format("{:.2f}%", s.total > 0 ? std::min(100.0, 100.0 * double(s.current) / double(s.total)) : 0.0);
  }
  if (name == "speed" || name == "cspeed") {
    const double bytes = name == "cspeed" ? double(c.EffectiveStream) : double(s.current);
    const double v = secs > 0 ? bytes / secs : 0.0;
    return v == 0 ? "?/s" : assist::NormalizeBytes(int64_t(std::llround(v)), "B") + "/s";
  }
  if (name == "tps") return fmt::format("tps:{:.2f}", secs > 0 ? double(c.Transaction) / secs : 0.0);
  if (name == "counter") return CounterText(stream);
  if (name == "rtime" || name == "crtime") {
    if (s.finished) return DurationText(s.elapsed) + "\r";
    if (name == "crtime" && !words.empty() && !stream) {
      const double tps = secs > 0 ? double(c.Transaction) / secs : 0.0;
      return Remaining(tps, c.TotalCount - c.FinishedCount) + "\r";
    }
    const double rate = secs > 0 ? (stream ? double(c.EffectiveStream) : double(s.current)) / secs : 0.0;
    return Remaining(rate, s.total - s.current) + "\r";
  }
  return "";
}

}  // namespace

int ColourCode(std::string_view function) {
  // The tool sets its elements up without colour.
  (void)function;
  return 37;
}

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
      if (!colour.empty()) text = fmt::format("\033[{}m{}\033[0m", ColourCode(colour), text);
      out += text;
    }
    pos = close + 2;
  }
  return out;
}

}  // namespace orvex::storagetool::progress
