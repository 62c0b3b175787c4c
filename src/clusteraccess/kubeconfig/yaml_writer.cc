#include "clusteraccess/kubeconfig/yaml_writer.h"

#include <string_view>
#include <unordered_map>

#include "clusteraccess/kubeconfig/yaml_text.h"
#include "common/text.h"

namespace orvex::clusteraccess::kubeconfig {
namespace {

// Readers count an implicit key's characters up to 1,024; a written
// character takes at most four bytes of input, so keys (with their tags)
// above this many bytes become explicit keys.
constexpr size_t kMaxImplicitKeyBytes = 200;

constexpr std::string_view kCoreTagPrefix = "tag:yaml.org,2002:";

// What writing a text takes. The emitter would write DEL raw, which the
// Kubernetes client's reader refuses, and U+2028 and U+2029 too, which
// YAML 1.1 readers take for line breaks even inside quotes: such texts are
// written with every non-ASCII character escaped. Quoted or escaped, the
// emitter writes a noncharacter (U+FDD0 to U+FDEF, U+FFFE, U+FFFF and the
// last two of every plane) as U+FFFD: texts holding one are refused.
struct TextNeeds {
  bool allEscaped = false;
  bool unwritable = false;
};

TextNeeds NeedsOf(std::string_view s) {
  TextNeeds needs;
  for (size_t i = 0; i < s.size();) {
    const size_t n = common::Utf8SequenceLength(s, i);
    char32_t cp = n == 1 ? static_cast<unsigned char>(s[i]) : static_cast<unsigned char>(s[i]) & (0xff >> (n + 1));
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    i += n;
    needs.allEscaped |= cp == 0x7f || cp == 0x2028 || cp == 0x2029;
    needs.unwritable |= (cp >= 0xfdd0 && cp <= 0xfdef) || (cp & 0xfffe) == 0xfffe;
  }
  return needs;
}

class DocumentWriter {
 public:
  explicit DocumentWriter(const YAML::Node& doc) { CountReferences(doc); }

  common::Result<std::string> Emit(const YAML::Node& doc) {
    Write(doc);
    if (!fault_.empty()) return common::Fail(common::CliErrorType{fault_});
    if (!out_.good()) return common::Fail(common::CliErrorType{out_.GetLastError()});
    return std::string(out_.c_str()) + "\n";
  }

 private:
  void CountReferences(const YAML::Node& n) {
    if (n.IsNull()) return;
    if (++references_[NodeIdentity(n)] > 1) return;
    if (n.IsSequence()) {
      for (const YAML::Node& e : n) CountReferences(e);
    } else if (n.IsMap()) {
      for (const auto& pair : n) {
        CountReferences(pair.first);
        CountReferences(pair.second);
      }
    }
  }

  void Write(const YAML::Node& n) {
    if (n.IsNull() || !fault_.empty()) {
      out_ << YAML::Null;
      return;
    }
    const void* id = NodeIdentity(n);
    if (auto seen = anchors_.find(id); seen != anchors_.end()) {
      out_ << YAML::Alias(seen->second);
      return;
    }
    if (references_[id] > 1) {
      const std::string anchor = std::to_string(anchors_.size() + 1);
      anchors_[id] = anchor;
      out_ << YAML::Anchor(anchor);
    }
    WriteTag(n.Tag());
    if (n.IsSequence()) {
      out_ << YAML::Block << YAML::BeginSeq;
      for (const YAML::Node& e : n) Write(e);
      out_ << YAML::EndSeq;
    } else if (n.IsMap()) {
      out_ << YAML::Block << YAML::BeginMap;
      for (const auto& pair : n) {
        if (!pair.first.IsScalar() || pair.first.Scalar().size() + pair.first.Tag().size() > kMaxImplicitKeyBytes) {
          out_ << YAML::LongKey;
        }
        out_ << YAML::Key;
        Write(pair.first);
        out_ << YAML::Value;
        Write(pair.second);
      }
      out_ << YAML::EndMap;
    } else {
      WriteScalar(n.Scalar(), n.Tag());
    }
  }

  // "?" marks a node read plain and "!" one read quoted (or with the
  // non-specific tag); neither is written as a tag.
  void WriteTag(const std::string& tag) {
    if (!IsUtf8(tag)) {
      fault_ = "the tag \"" + ShownText(tag) + "\" is not UTF-8 text";
    } else if (tag.empty() || tag == "?" || tag == "!") {
      return;
    } else if (tag.starts_with(kCoreTagPrefix)) {
      out_ << YAML::SecondaryTag(tag.substr(kCoreTagPrefix.size()));
    } else if (tag.starts_with("!")) {
      out_ << YAML::LocalTag(tag.substr(1));
    } else {
      out_ << YAML::VerbatimTag(tag);
    }
  }

  void WriteScalar(const std::string& text, const std::string& tag) {
    if (!IsUtf8(text)) {
      fault_ = "the text \"" + ShownText(text) + "\" is not UTF-8 text";
      return;
    }
    const TextNeeds needs = NeedsOf(text);
    if (needs.unwritable) {
      fault_ = "the text \"" + ShownText(text) + "\" holds characters that cannot be written back as they are";
    } else if (needs.allEscaped) {
      out_ << YAML::DoubleQuoted << YAML::EscapeNonAscii << text;
    } else if (tag == "!" || (tag.empty() && ReadsAsNonString(text))) {
      out_ << YAML::DoubleQuoted << text;
    } else {
      out_ << text;
    }
  }

  YAML::Emitter out_;
  std::unordered_map<const void*, int> references_;
  std::unordered_map<const void*, std::string> anchors_;
  std::string fault_;
};

}  // namespace

YAML::Node PlainScalar(const std::string& text) {
  YAML::Node n(text);
  n.SetTag("?");
  return n;
}

common::Result<std::string> EmitDocument(const YAML::Node& doc) {
  try {
    return DocumentWriter(doc).Emit(doc);
  } catch (const std::exception& e) {
    return common::Fail(common::CliErrorType{e.what()});
  }
}

}  // namespace orvex::clusteraccess::kubeconfig
