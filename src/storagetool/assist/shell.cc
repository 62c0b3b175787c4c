/*
 * Cuts a typed line into words and runs the prompt loop that hands lines to a callback. The
 * splitter makes the line valid UTF-8, hides quoted spaces behind a marker, splits at white space
 * and then puts the spaces back. The loop does no splitting: its handler gets the whole trimmed
 * line.
 */
#include "storagetool/assist/shell.h"

#include <cstdio>

#include "common/text.h"
#include "storagetool/assist/console_input.h"
#include "storagetool/assist/text.h"
#include "storagetool/assist/uuid.h"

namespace orvex::storagetool::assist {
namespace {

bool IsSplitSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '\v'; }


// Bytes that are not valid UTF-8 become U+FFFD, as the line was decoded.
std::string SanitizeUtf8(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    // The high bits of the lead byte give the sequence length; a stray continuation byte such as
    // 0x80 gives 0 and is refused.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // The length test comes first, so a sequence cut off by the end of input is not read past it.
    bool ok = len > 0 && i + len <= in.size();
    for (size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(in[i + k]) & 0xC0) == 0x80;
    if (ok && len > 1) {
      // Overlong forms and surrogates are not valid either.
      char32_t cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
      for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(in[i + k]) & 0x3F);
      // Smallest code point for each length: C0 80 decodes to 0, below 0x80, and is refused.
      static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
      ok = cp >= kMin[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    }
    if (!ok) {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped, so E2 41 becomes U+FFFD followed by "A" rather than losing the
      // "A".
      ++i;
      continue;
    }
    out.append(in.substr(i, len));
    i += len;
  }
  return out;
}

}  // namespace

std::vector<std::string> SplitShellLine(std::string_view lineIn) {
  // A UUID holds no white space, so a word carrying it stays whole in the split below.
  const std::string placeholder = NewUuid();
  bool inQuotes = false, protectedLine = false;
  std::string line;
  for (char c : SanitizeUtf8(lineIn)) {
    // The quote itself stays in the line, and an unclosed one protects the spaces up to the end.
    if (c == '"') inQuotes = !inQuotes;
    if (c == ' ' && inQuotes) {
      line += placeholder;
      protectedLine = true;
      continue;
    }
    line += c;
  }
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSplitSpace(line[i])) ++i;
    size_t j = i;
    while (j < line.size() && !IsSplitSpace(line[j])) ++j;
    if (j > i) words.emplace_back(line.substr(i, j - i));
    i = j;
  }
  if (!protectedLine) return words;
  for (std::string& w : words) {
    // "a b"c ends in a letter, so it gets its space back but keeps its quotes.
    const bool quoted = w.size() >= 2 && w.front() == '"' && w.back() == '"';
    ReplaceAll(w, placeholder, " ");
    if (quoted) w = w.substr(1, w.size() - 2);
  }
  return words;
}

const ShellOutput& StdoutShell() {
  static const ShellOutput out{
      [](std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); },
      [] { std::fflush(stdout); }};
  return out;
}

void EnterBashMode(const std::function<void()>& banner, const std::function<void(const std::string&)>& handle,
                   const std::function<std::optional<std::string>()>& readLine, const ShellOutput& out) {
  out.write("Enter \"exit\" or \"quit\" to logout\n");
  if (banner) banner();
  for (;;) {
    out.write("Input your command:\n-->");
    // The prompt has no line end, so a buffered stream could hold it back while the loop waits for
    // input.
    out.flush();
    std::optional<std::string> line = readLine();
    // The end of input leaves the shell as "exit" does: a closed input
    // would otherwise spin the loop.
    if (!line) {
      out.write("\n");
      return;
    }
    const std::string trimmed(common::TrimSpace(*line));
    if (trimmed.empty()) {
      out.write(out.blankLineRefusal + "\n");
      continue;
    }
    // Lower case serves the comparison only; the handler receives the letters as typed.
    const std::string lower = common::ToLower(trimmed);
    if (lower == "exit" || lower == "quit") return;
    handle(trimmed);
    out.write("\n");
    out.flush();
  }
}

}  // namespace orvex::storagetool::assist
