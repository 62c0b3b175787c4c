#include "clusteraccess/kubeconfig/document_check.h"

#include <unordered_map>
#include <unordered_set>

#include "clusteraccess/kubeconfig/yaml_text.h"
#include "common/text.h"

namespace orvex::clusteraccess::kubeconfig {
namespace {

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
  // Zero bytes among the first four, or a UTF-16 byte-order mark: the
  // reader decodes such a text itself.
  if (text.starts_with("\xfe\xff") || text.starts_with("\xff\xfe") ||
      text.substr(0, 4).find('\0') != std::string_view::npos) {
    return "";
  }
  size_t line = 1;
  for (size_t i = 0; i < text.size();) {
    const size_t n = common::Utf8SequenceLength(text, i);
    if (n == 0) return "line " + std::to_string(line) + ": invalid UTF-8 text";
    if (text[i] == '\n') ++line;
    i += n;
  }
  return "";
}

void RestoreEscapedCharacters(YAML::Node doc) {
  std::unordered_set<const void*> visited;
  Restore(doc, visited);
}

std::string FindDocumentFault(const YAML::Node& doc) { return DocumentChecker().Check(doc); }

}  // namespace orvex::clusteraccess::kubeconfig
