// Console output: the styled print family (error, information, warning, note,
// question, confirmation), plain writes, the --debug tracer, masking of
// secrets for display and the progress spinner.
//
// Every routine writes to the console stream (standard output unless a test
// swapped it with SetConsoleStream) and never fails towards its caller.
#pragma once

#include <chrono>
#include <cstdio>
#include <exception>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include <fmt/format.h>
#include <fmt/printf.h>

#include "common/channel.h"
#include "common/errors.h"
#include "common/run_flags.h"

// An error formats as its message alone (fmt "{}" and printf "%s").
template <>
struct fmt::formatter<orvex::common::CliErrorType> : fmt::formatter<std::string_view> {
  auto format(const orvex::common::CliErrorType& e, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(e.errMessage, ctx);
  }
};

namespace orvex::common {

// ---------------------------------------------------------------------------
// Values in their default form

// One argument of a print routine: its text and whether it was a text value
// (the no-line forms put a blank only between two neighbours that are both
// not texts).
struct PrintArg {
  std::string text;
  bool isText = false;
};

// The default printed form of a value: texts as they are, an error its own
// message, a null pointer "<nil>", booleans "true"/"false", numbers and other
// formattable values as fmt "{}" prints them.
template <class T>
std::string DefaultForm(const T& v) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, CliErrorType>) {
    return v.errMessage;
  } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
    return "<nil>";
  } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
    return v ? std::string(v) : std::string("<nil>");
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(v));
  } else if constexpr (std::is_same_v<D, bool>) {
    return v ? "true" : "false";
  } else if constexpr (std::is_base_of_v<std::exception, D>) {
    return v.what();
  } else if constexpr (std::is_same_v<D, std::error_code>) {
    return v.message();
  } else {
    return fmt::format("{}", v);
  }
}

template <class T>
PrintArg MakePrintArg(const T& v) {
  using D = std::decay_t<T>;
  constexpr bool text = std::is_convertible_v<const T&, std::string_view> && !std::is_same_v<D, std::nullptr_t>;
  return PrintArg{DefaultForm(v), text};
}

// Line forms: the arguments separated by single blanks.
std::string FormatArgsForPrintln(const std::vector<PrintArg>& args);
// No-line forms: concatenated, a blank only between two non-text neighbours.
std::string FormatArgsForPrint(const std::vector<PrintArg>& args);

// printf-style formatting ("%s", "%d", "%c", "%3c", ...; "%v" is taken as
// "%s"). A broken format never throws: the format and the arguments are
// returned joined instead.
template <class... A>
std::string Sprintf(std::string_view format, const A&... args) {
  std::string f(format);
  for (size_t p = f.find("%v"); p != std::string::npos; p = f.find("%v", p + 2)) {
    if (p == 0 || f[p - 1] != '%') f[p + 1] = 's';
  }
  try {
    return fmt::sprintf(f, args...);
  } catch (const std::exception&) {
  }
  // "%s" and "%v" take any value in its default form (a status code, say).
  try {
    return fmt::sprintf(f, DefaultForm(args)...);
  } catch (const std::exception&) {
    return f + FormatArgsForPrint({MakePrintArg(args)...});
  }
}

// ---------------------------------------------------------------------------
// Console seams and colour support

// Redirects all console output (nullptr restores standard output).
void SetConsoleStream(std::ostream* out);
std::ostream& ConsoleStream();

// Redirects console input read by the confirmation and prompt routines
// (nullptr restores standard input).
void SetInputStream(std::istream* in);
std::istream& InputStream();

// Whether the terminal understands ANSI colour sequences, by the environment:
// TERM contains "xterm"; or TERM is exactly "alacritty", "screen-256color",
// "tmux-256color" or "rxvt-unicode-256color"; or ConEmuANSI is exactly "ON";
// or ANSICON is set and not empty; or COLORTERM contains "truecolor".
bool IsSupportColor();

// The ANSI flag, taken from IsSupportColor on first use. Without it text is
// printed plain (there are no console attributes on this platform).
bool AnsiColorEnabled();
void SetAnsiColor(bool on);

// ---------------------------------------------------------------------------
// Styles: lists of ANSI select-graphic-rendition codes

using Style = std::span<const int>;
// Constant data, so that no style is built when the program starts.
inline constexpr int kErrorCodes[] = {1, 91};     // bold bright red
inline constexpr int kInfoCodes[] = {1, 92};      // bold bright green
inline constexpr int kWarnCodes[] = {1, 93};      // bold bright yellow
inline constexpr int kNoteCodes[] = {1, 96};      // bold bright cyan
inline constexpr int kQuestionCodes[] = {1, 97};  // bold bright white
inline constexpr Style kErrorStyle{kErrorCodes};
inline constexpr Style kInfoStyle{kInfoCodes};
inline constexpr Style kWarnStyle{kWarnCodes};
inline constexpr Style kConfirmationStyle{kWarnCodes};  // no line end
inline constexpr Style kNoteStyle{kNoteCodes};
inline constexpr Style kQuestionStyle{kQuestionCodes};  // no line end

// The codes joined with ";" ("1;91").
std::string ColorsToCode(const Style& style);
// ESC[<codes>m + text + ESC[0m; an empty text or style stays unwrapped.
std::string RenderString(std::string_view text, const Style& style);

// Writes one already-built text in `style` (coloured when the ANSI flag is on)
// and, when `lineEnd`, a line end after the reset sequence.
void PrintStyledText(const Style& style, std::string_view text, bool lineEnd);

// The values as one line in `style`.
template <class... A>
void DoPrintln(const Style& style, const A&... args) {
  PrintStyledText(style, FormatArgsForPrintln({MakePrintArg(args)...}), true);
}
// The values without line end in `style`.
template <class... A>
void DoPrint(const Style& style, const A&... args) {
  PrintStyledText(style, FormatArgsForPrint({MakePrintArg(args)...}), false);
}
// printf-formatted text without line end in `style`.
template <class... A>
void DoPrintf(const Style& style, std::string_view format, const A&... args) {
  PrintStyledText(style, Sprintf(format, args...), false);
}

// ---------------------------------------------------------------------------
// The print family

// The error log writer, registered by the log file (util/log) once the
// process logger is installed. Until then errors are only printed.
using ErrorLogHook = void (*)(const CliErrorType& err);
void SetErrorLogHook(ErrorLogHook hook);
// Passes `err` to the registered hook, if any (the hook skips "[USE_ERROR]").
void LogErrorThroughHook(const CliErrorType& err);

// Logs the value (an error tagged "[USE_ERROR]" is not logged), then prints
// it in the error style with a line end: an error as tag followed by message,
// anything else in its default form.
void Errorln(const CliErrorType& err);
template <class T>
void Errorln(const T& value) {
  Errorln(CliErrorType{DefaultForm(value), ErrTag::None});
}

template <class... A>
void Infoln(const A&... a) { DoPrintln(kInfoStyle, a...); }
template <class... A>
void InfoWrite(const A&... a) { DoPrintln(kInfoStyle, a...); }
template <class... A>
void Noteln(const A&... a) { DoPrintln(kNoteStyle, a...); }
template <class... A>
void NoteWrite(const A&... a) { DoPrintln(kNoteStyle, a...); }
// Warnings print nothing while WarnMode is off.
template <class... A>
void Warnln(const A&... a) {
  if (WarnMode) DoPrintln(kWarnStyle, a...);
}
template <class... A>
void WarnPrintf(std::string_view format, const A&... a) {
  if (WarnMode) DoPrintf(kWarnStyle, format, a...);
}

template <class... A>
void InfoWithOutLineWrap(const A&... a) { DoPrint(kInfoStyle, a...); }
template <class... A>
void WarnWithOutLineWrap(const A&... a) {
  if (WarnMode) DoPrint(kWarnStyle, a...);
}
template <class... A>
void NoteWithOutLineWrap(const A&... a) { DoPrint(kNoteStyle, a...); }
template <class... A>
void QuestionWithOutLineWrap(const A&... a) { DoPrint(kQuestionStyle, a...); }
// The question a y/N answer follows.
template <class... A>
void ConfirmationWithOutLineWrap(const A&... a) { DoPrint(kConfirmationStyle, a...); }

// Plain, unstyled output. With a writer: the printf-formatted text to it.
// Without one (nullptr): the arguments as one blank-separated line on the
// console stream; the format is not used.
void WriteText(std::ostream* w, std::string_view text);
template <class... A>
void WritePrint(std::ostream* w, std::string_view format, const A&... args) {
  if (w) {
    WriteText(w, Sprintf(format, args...));
  } else {
    WriteText(nullptr, FormatArgsForPrintln({MakePrintArg(args)...}) + "\n");
  }
}

// Sets WarnMode.
void SetWarnMode(bool on);

// ---------------------------------------------------------------------------
// Debug tracing

// "[debug info] " followed by the local time as "YYYY/MM/DD HH:MM:SS ".
std::string DebugTracePrefix(std::chrono::system_clock::time_point t);

// One trace line (prefix, text, line end unless the text ends with one) on the
// console stream, only while DebugFlag is set and both COMP_LINE and
// COMP_POINT are empty (a shell completion prints nothing but suggestions).
void CLIDebug(std::string_view text);

// CLIDebug of the text, then the text to the log file at error level.
void DebugAndLog(std::string_view text);

// ---------------------------------------------------------------------------
// Others

// Masks a secret for display, counting UTF-8 characters (an invalid byte is
// one character, shown as U+FFFD): more than 6 gives the first 3, "****" and
// the last 3; 3 to 6 gives the first, n-2 asterisks and the last; fewer than
// 3 gives n asterisks.
std::string AnonymizePartial(std::string_view secret);

// Shows progress while another thread works: prints `text` as a warning, then
// on each tick "." (every fourth tick wipes the three dots again), and returns
// once a value arrives on `queue` or it is closed, after printing
// "\r<text>...\n". Silent (but still waiting) while WarnMode is off.
// Typical use:
//   Channel<bool> done;
//   std::thread spin([&] { SpinnerDuringBusy(done, text); });
//   ... long work ...; done.Close(); spin.join();
template <class T>
void SpinnerDuringBusy(Channel<T>& queue, const std::string& text,
                       std::chrono::milliseconds tick = std::chrono::seconds(1)) {
  WarnWithOutLineWrap(text);
  auto next = std::chrono::steady_clock::now() + tick;
  for (long count = 1;; ++count) {
    auto wait = next - std::chrono::steady_clock::now();
    if (wait < decltype(wait)::zero()) wait = decltype(wait)::zero();
    if (queue.ReceiveFor(wait) != Channel<T>::Wait::Timeout) break;
    next += tick;
    if (count % 4 != 0) {
      WarnPrintf("%c", '.');
    } else {
      WarnPrintf("\b\b\b%3c\b\b\b", ' ');
    }
  }
  WarnPrintf("\r%s...\n", text);
}

}  // namespace orvex::common
