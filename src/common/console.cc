#include "common/console.h"

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <mutex>

namespace orvex::common {
namespace {

std::ostream* g_out = nullptr;
std::istream* g_in = nullptr;
// -1: not yet decided, 0: plain, 1: ANSI.
std::atomic<int> g_ansi{-1};
std::atomic<ErrorLogHook> g_errorLog{nullptr};
// The spinner prints from a second thread; keep each write whole.
std::mutex g_writeMu;

std::string_view Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string_view(v) : std::string_view();
}

}  // namespace

std::string FormatArgsForPrintln(const std::vector<PrintArg>& args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out += ' ';
    out += args[i].text;
  }
  return out;
}

std::string FormatArgsForPrint(const std::vector<PrintArg>& args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i && !args[i].isText && !args[i - 1].isText) out += ' ';
    out += args[i].text;
  }
  return out;
}

void SetConsoleStream(std::ostream* out) { g_out = out; }
std::ostream& ConsoleStream() { return g_out ? *g_out : std::cout; }

void SetInputStream(std::istream* in) { g_in = in; }
std::istream& InputStream() { return g_in ? *g_in : std::cin; }

bool IsSupportColor() {
  std::string_view term = Env("TERM");
  if (term.find("xterm") != std::string_view::npos) return true;
  if (term == "alacritty" || term == "screen-256color" || term == "tmux-256color" || term == "rxvt-unicode-256color") {
    return true;
  }
  if (Env("ConEmuANSI") == "ON") return true;
  if (!Env("ANSICON").empty()) return true;
  return Env("COLORTERM").find("truecolor") != std::string_view::npos;
}

bool AnsiColorEnabled() {
  int v = g_ansi.load();
  if (v < 0) {
    v = IsSupportColor() ? 1 : 0;
    g_ansi.store(v);
  }
  return v == 1;
}

void SetAnsiColor(bool on) { g_ansi.store(on ? 1 : 0); }

std::string ColorsToCode(const Style& style) {
  std::string out;
  for (size_t i = 0; i < style.size(); ++i) {
    if (i) out += ';';
    out += std::to_string(style[i]);
  }
  return out;
}

std::string RenderString(std::string_view text, const Style& style) {
  if (text.empty() || style.empty()) return std::string(text);
  std::string out = "\x1b[" + ColorsToCode(style) + "m";
  out += text;
  out += "\x1b[0m";
  return out;
}

void PrintStyledText(const Style& style, std::string_view text, bool lineEnd) {
  std::string out = AnsiColorEnabled() ? RenderString(text, style) : std::string(text);
  if (lineEnd) out += '\n';
  std::lock_guard lock(g_writeMu);
  std::ostream& os = ConsoleStream();
  os << out;
  os.flush();
}

void WriteText(std::ostream* w, std::string_view text) {
  std::lock_guard lock(g_writeMu);
  std::ostream& os = w ? *w : ConsoleStream();
  os << text;
  if (!w) os.flush();
}

void SetErrorLogHook(ErrorLogHook hook) { g_errorLog.store(hook); }

void LogErrorThroughHook(const CliErrorType& err) {
  if (ErrorLogHook hook = g_errorLog.load()) hook(err);
}

void Errorln(const CliErrorType& err) {
  LogErrorThroughHook(err);
  PrintStyledText(kErrorStyle, err.GetErrorMessage(), true);
}

void SetWarnMode(bool on) { WarnMode = on; }

std::string DebugTracePrefix(std::chrono::system_clock::time_point t) {
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&secs, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S ", &tm);
  return std::string("[debug info] ") + buf;
}

void CLIDebug(std::string_view text) {
  if (!DebugFlag || !Env("COMP_LINE").empty() || !Env("COMP_POINT").empty()) return;
  std::string line = DebugTracePrefix(std::chrono::system_clock::now());
  line += text;
  if (line.empty() || line.back() != '\n') line += '\n';
  WriteText(nullptr, line);
}

void DebugAndLog(std::string_view text) {
  CLIDebug(text);
  LogErrorThroughHook(CliErrorType{std::string(text), ErrTag::None});
}

namespace {

// f(character) for each UTF-8 character of `s`, in order; an invalid byte
// is one U+FFFD.
template <class F>
void ForEachUtf8Char(std::string_view s, F&& f) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = 0;
    unsigned min = 0;
    if (c < 0x80) {
      len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4, min = 0x10000;
    }
    bool ok = len > 0 && i + len <= s.size();
    unsigned cp = len == 1 ? c : (len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07);
    for (size_t k = 1; ok && k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (ok && len > 1 && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (ok) {
      f(s.substr(i, len));
      i += len;
    } else {
      f(std::string_view("\xEF\xBF\xBD"));
      i += 1;
    }
  }
}

}  // namespace

// Every key shown by `configure list` passes here: characters are visited
// in place rather than copied one by one.
std::string AnonymizePartial(std::string_view secret) {
  size_t n = 0;
  ForEachUtf8Char(secret, [&](std::string_view) { ++n; });
  std::string out;
  if (n > 6) {
    size_t i = 0;
    ForEachUtf8Char(secret, [&](std::string_view ch) {
      if (i < 3 || i >= n - 3) out += ch;
      if (i == 2) out += "****";
      ++i;
    });
  } else if (n >= 3) {
    size_t i = 0;
    ForEachUtf8Char(secret, [&](std::string_view ch) {
      if (i == 0) {
        out += ch;
        out.append(n - 2, '*');
      } else if (i == n - 1) {
        out += ch;
      }
      ++i;
    });
  } else {
    out = std::string(n, '*');
  }
  return out;
}

}  // namespace orvex::common
