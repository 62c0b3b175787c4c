#include "config/json_text_writer.h"

#include <charconv>
#include <cstring>

#include "common/json_plain_bytes.h"
#include "config/config_json.h"

namespace orvex::config {

bool JsonTextWriter::IsPlain(std::string_view s) {
  return common::SkipJsonPlainBytes(s, 0, common::JsonPlainBytes::Rendered) == s.size();
}

size_t JsonTextWriter::PutQuoted(char* p, std::string_view s) {
  p[0] = '"';
  std::memcpy(p + 1, s.data(), s.size());
  p[s.size() + 1] = '"';
  return s.size() + 2;
}

size_t JsonTextWriter::Lead(char* p) {
  if (afterKey_) {
    afterKey_ = false;
    return 0;
  }
  if (open_.empty()) return 0;
  size_t n = 0;
  if (open_.back() == 0) p[n++] = ',';
  open_.back() = 0;
  return n + PutLineStart(p + n);
}

size_t JsonTextWriter::PutLineStart(char* p) const {
  if (indent_ < 0) return 0;
  p[0] = '\n';
  const size_t blanks = open_.size() * static_cast<size_t>(indent_);
  std::memset(p + 1, ' ', blanks);
  return blanks + 1;
}

void JsonTextWriter::Key(std::string_view key) {
  const bool plain = IsPlain(key);
  Append(LeadRoom() + (plain ? key.size() + 4 : 0), [&](char* p) {
    size_t n = Lead(p);
    if (!plain) return n;
    n += PutQuoted(p + n, key);
    p[n++] = ':';
    if (indent_ >= 0) p[n++] = ' ';
    return n;
  });
  if (!plain) {
    QuotedByRenderer(key);
    out_.append(": ", indent_ < 0 ? 1 : 2);
  }
  afterKey_ = true;
}

void JsonTextWriter::String(std::string_view s) {
  const bool plain = IsPlain(s);
  Append(LeadRoom() + (plain ? s.size() + 2 : 0), [&](char* p) {
    const size_t n = Lead(p);
    return plain ? n + PutQuoted(p + n, s) : n;
  });
  if (!plain) QuotedByRenderer(s);
}

void JsonTextWriter::Int(long long v) {
  Append(LeadRoom() + 24, [&](char* p) {
    char* at = p + Lead(p);
    return static_cast<size_t>(std::to_chars(at, at + 24, v).ptr - p);
  });
}

void JsonTextWriter::Bool(bool v) {
  const std::string_view word = v ? "true" : "false";
  Append(LeadRoom() + word.size(), [&](char* p) {
    const size_t n = Lead(p);
    std::memcpy(p + n, word.data(), word.size());
    return n + word.size();
  });
}

void JsonTextWriter::Open(char c) {
  Append(LeadRoom() + 1, [&](char* p) {
    const size_t n = Lead(p);
    p[n] = c;
    return n + 1;
  });
  open_.push_back(1);
}

void JsonTextWriter::Close(char c) {
  const bool wasEmpty = open_.back() != 0;
  open_.pop_back();
  // The line start of the closing bracket is that of the level it returns to.
  Append(LeadRoom() + 1, [&](char* p) {
    const size_t n = wasEmpty ? 0 : PutLineStart(p);
    p[n] = c;
    return n + 1;
  });
}

void JsonTextWriter::Spill() {
  if (spill_(out_)) {
    out_.clear();
  } else {
    spill_ = nullptr;
  }
}

void JsonTextWriter::QuotedByRenderer(std::string_view s) {
  // Escapes, other scripts and invalid bytes: as the renderer writes them.
  out_ += RenderCompact(ojson(std::string(s)));
}

}  // namespace orvex::config
