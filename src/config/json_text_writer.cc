#include "config/json_text_writer.h"

#include <array>
#include <charconv>

#include "config/config_json.h"

namespace orvex::config {
namespace {

// The bytes every rendering copies as they are: printable ASCII but for
// the quote, the backslash and the three characters written as \u escapes.
constexpr std::array<bool, 256> kPlainBytes = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c <= 0x7e; ++c) plain[c] = true;
  for (const char c : {'"', '\\', '<', '>', '&'}) plain[static_cast<unsigned char>(c)] = false;
  return plain;
}();

bool Plain(std::string_view s) {
  for (const char c : s) {
    if (!kPlainBytes[static_cast<unsigned char>(c)]) return false;
  }
  return true;
}

}  // namespace

// A line end and the blanks of the shallower levels, appended in one piece.
constexpr std::string_view kLineStart =
    "\n                                                                ";

void JsonTextWriter::NewLine() {
  if (indent_ < 0) return;
  const size_t blanks = empty_.size() * static_cast<size_t>(indent_);
  if (blanks < kLineStart.size()) {
    out_.append(kLineStart.data(), blanks + 1);
    return;
  }
  out_ += '\n';
  out_.append(blanks, ' ');
}

void JsonTextWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (empty_.empty()) return;
  if (!empty_.back()) out_ += ',';
  empty_.back() = false;
  NewLine();
}

void JsonTextWriter::Key(std::string_view key) {
  BeforeValue();
  Quoted(key);
  out_.append(": ", indent_ < 0 ? 1 : 2);
  afterKey_ = true;
}

void JsonTextWriter::Open(char c) {
  BeforeValue();
  out_ += c;
  empty_.push_back(true);
}

void JsonTextWriter::Close(char c) {
  const bool wasEmpty = empty_.back();
  empty_.pop_back();
  if (!wasEmpty) NewLine();
  out_ += c;
}

void JsonTextWriter::String(std::string_view s) {
  BeforeValue();
  Quoted(s);
}

void JsonTextWriter::Int(long long v) {
  BeforeValue();
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, r.ptr);
}

void JsonTextWriter::Quoted(std::string_view s) {
  if (Plain(s)) {
    out_ += '"';
    out_.append(s);
    out_ += '"';
    return;
  }
  // Escapes, other scripts and invalid bytes: as the renderer writes them.
  out_ += RenderCompact(ojson(std::string(s)));
}

}  // namespace orvex::config
