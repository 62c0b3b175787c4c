#include "clusteraccess/kubeconfig/document_check.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "clusteraccess/kubeconfig/yaml_text.h"
#include "common/text.h"

namespace orvex::clusteraccess::kubeconfig {
namespace {

// Zero bytes among the first four, or a UTF-16 byte-order mark: the reader
// decodes such a text itself.
bool IsDecodedText(std::string_view text) {
  return text.starts_with("\xfe\xff") || text.starts_with("\xff\xfe") ||
         text.substr(0, 4).find('\0') != std::string_view::npos;
}

std::string LineOf(const YAML::Node& n) { return "line " + std::to_string(n.Mark().line + 1); }

class DocumentChecker {
 public:
  std::string Check(const YAML::Node& n) {
    if (n.IsNull() || !visited_.insert(NodeIdentity(n)).second) return "";
    if (!IsUtf8(n.Tag())) return LineOf(n) + ": invalid UTF-8 text";
    if (n.IsScalar()) return IsUtf8(n.Scalar()) ? "" : LineOf(n) + ": invalid UTF-8 text";
    if (n.IsSequence()) {
      for (const YAML::Node& e : n) {
        if (std::string fault = Check(e); !fault.empty()) return fault;
      }
      return "";
    }
    // Null keys are one key; keys that are collections are left uncompared.
    std::unordered_map<std::string, const YAML::Node> keys;
    for (const auto& pair : n) {
      if (std::string fault = Check(pair.first); !fault.empty()) return fault;
      if (pair.first.IsScalar() || pair.first.IsNull()) {
        const std::string key = pair.first.IsNull() ? std::string("\0null", 5) : pair.first.Scalar();
        if (auto [first, fresh] = keys.emplace(key, pair.first); !fresh) {
          return LineOf(pair.first) + ": mapping key \"" + ShownText(pair.first.IsNull() ? "~" : key) +
                 "\" already defined at " + LineOf(first->second);
        }
      }
      if (std::string fault = Check(pair.second); !fault.empty()) return fault;
    }
    return "";
  }

 private:
  std::unordered_set<const void*> visited_;
};

// The text with each bare 0x85 or 0xa0 byte in its UTF-8 form.
std::string WithCharacters(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t n = common::Utf8SequenceLength(text, i);
    const auto c = static_cast<unsigned char>(text[i]);
    if (n == 0 && (c == 0x85 || c == 0xa0)) {
      out += '\xc2';
      out += static_cast<char>(c);
      ++i;
    } else {
      const size_t take = n == 0 ? 1 : n;
      out.append(text, i, take);
      i += take;
    }
  }
  return out;
}

void Restore(YAML::Node n, std::unordered_set<const void*>& visited) {
  if (n.IsNull() || !visited.insert(NodeIdentity(n)).second) return;
  if (n.IsScalar()) {
    if (!IsUtf8(n.Scalar())) n = WithCharacters(n.Scalar());  // keeps the node's tag
  } else if (n.IsSequence()) {
    for (YAML::Node e : n) Restore(e, visited);
  } else {
    for (auto pair : n) {
      Restore(pair.first, visited);
      Restore(pair.second, visited);
    }
  }
}

}  // namespace

std::string FindEncodingFault(std::string_view text) {
  if (IsDecodedText(text)) return "";
  size_t line = 1;
  for (size_t i = 0; i < text.size();) {
    const size_t n = common::Utf8SequenceLength(text, i);
    if (n == 0) return "line " + std::to_string(line) + ": invalid UTF-8 text";
    if (text[i] == '\n') ++line;
    i += n;
  }
  return "";
}

namespace {

std::string LineAt(std::string_view text, size_t pos) {
  return "line " + std::to_string(std::count(text.begin(), text.begin() + pos, '\n') + 1);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The position of the scalar's first character after its properties (an
// anchor, a tag) and the blanks and comments between them.
size_t ContentStart(std::string_view text, size_t pos) {
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '&' || c == '!') {
      while (pos < text.size() && !IsBlank(text[pos])) ++pos;
    } else if (IsBlank(c)) {
      ++pos;
    } else if (c == '#') {
      while (pos < text.size() && text[pos] != '\n') ++pos;
    } else {
      break;
    }
  }
  return pos;
}

// "" when the quoted scalar opening at `open` closes before the end of the
// text (yaml-cpp itself refuses a document marker inside one).
std::string QuotedScalarFault(std::string_view text, size_t open) {
  const char quote = text[open];
  for (size_t i = open + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (quote == '"' && c == '\\') {
      ++i;
    } else if (c == quote) {
      if (quote == '\'' && i + 1 < text.size() && text[i + 1] == '\'') {
        ++i;
      } else {
        return "";
      }
    }
  }
  return LineAt(text, open) + ": found unexpected end of stream in a quoted scalar";
}

std::string FindUnclosed(const YAML::Node& n, std::string_view text, size_t offset,
                         std::unordered_set<const void*>& visited) {
  if (n.IsNull() || !visited.insert(NodeIdentity(n)).second) return "";
  if (n.IsScalar()) {
    // Plain scalars carry the tag "?"; quoted and block ones "!" or their own.
    if (n.Tag() == "?" || n.Mark().pos < 0) return "";
    const size_t at = ContentStart(text, offset + static_cast<size_t>(n.Mark().pos));
    if (at >= text.size() || (text[at] != '\'' && text[at] != '"')) return "";
    return QuotedScalarFault(text, at);
  }
  if (n.IsSequence()) {
    for (const YAML::Node& e : n) {
      if (std::string fault = FindUnclosed(e, text, offset, visited); !fault.empty()) return fault;
    }
    return "";
  }
  for (const auto& pair : n) {
    if (std::string fault = FindUnclosed(pair.first, text, offset, visited); !fault.empty()) return fault;
    if (std::string fault = FindUnclosed(pair.second, text, offset, visited); !fault.empty()) return fault;
  }
  return "";
}

}  // namespace

std::string FindUnclosedQuote(const YAML::Node& doc, std::string_view text) {
  if (IsDecodedText(text)) return "";
  // The reader's positions do not count a byte-order mark.
  const size_t offset = text.starts_with("\xef\xbb\xbf") ? 3 : 0;
  std::unordered_set<const void*> visited;
  return FindUnclosed(doc, text, offset, visited);
}

void RestoreEscapedCharacters(YAML::Node doc) {
  std::unordered_set<const void*> visited;
  Restore(doc, visited);
}

std::string FindDocumentFault(const YAML::Node& doc) { return DocumentChecker().Check(doc); }

}  // namespace orvex::clusteraccess::kubeconfig
