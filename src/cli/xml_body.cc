#include "cli/xml_body.h"

#include "util/json_helpers.h"
#include "common/messages.h"

namespace orvex::cli {
namespace {

// Character data and names as the standard XML encoder writes them.
void EscapeText(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&#34;"; break;
      case '\'': out += "&#39;"; break;
      case '\t': out += "&#x9;"; break;
      case '\n': out += "&#xA;"; break;
      case '\r': out += "&#xD;"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\xEF\xBF\xBD";  // not allowed in XML 1.0
        } else {
          out += c;
        }
    }
  }
}

// Member names become element names; one that is no XML name would let a
// value write markup of its own.
bool IsXmlName(std::string_view n) {
  if (n.empty()) return false;
  for (size_t i = 0; i < n.size(); ++i) {
    const auto c = static_cast<unsigned char>(n[i]);
    const bool letter = std::isalpha(c) || c == '_' || c == ':' || c >= 0x80;
    const bool other = std::isdigit(c) || c == '-' || c == '.';
    if (!(letter || (i > 0 && other))) return false;
  }
  return true;
}

class XmlWriter {
 public:
  common::Result<void> Element(std::string_view name, const nlohmann::json& value, int depth) {
    if (!IsXmlName(name)) {
      return common::Fail(common::CliTagError(common::GetMessageWithOneParam(
          "REQUEST_BODY_PARSE_ERROR", "invalid XML element name " + std::string(name))));
    }
    if (value.is_object()) {
      if (value.empty()) return {};
      Open(name, depth);
      for (const auto& [key, member] : value.items())
        if (auto r = Element(key, member, depth + 1); !r) return r;
      Close(name, depth);
      return {};
    }
    if (value.is_array()) {
      if (value.empty()) return {};
      Open(name, depth);
      for (const auto& item : value)
        if (auto r = Item(name, item, depth + 1); !r) return r;
      Close(name, depth);
      return {};
    }
    return Leaf(name, value, depth);
  }

  std::string Take() { return std::move(out_); }

 private:
  // One element of a list: named like the list itself.
  common::Result<void> Item(std::string_view name, const nlohmann::json& item, int depth) {
    if (item.is_object()) {
      if (item.empty()) return {};
      Open(name, depth);
      for (const auto& [key, member] : item.items())
        if (auto r = Element(key, member, depth + 1); !r) return r;
      Close(name, depth);
      return {};
    }
    if (item.is_array()) return Element(name, item, depth);
    return Leaf(name, item, depth);
  }

  common::Result<void> Leaf(std::string_view name, const nlohmann::json& value, int depth) {
    std::string text;
    if (!value.is_null()) {
      auto t = util::InterfaceToString(name, value);
      if (!t) return common::Fail(t.error());
      text = std::move(*t);
    }
    Indent(depth);
    out_ += '<';
    out_ += name;
    out_ += '>';
    EscapeText(out_, text);
    out_ += "</";
    out_ += name;
    out_ += '>';
    return {};
  }

  void Indent(int depth) {
    if (!out_.empty()) out_ += '\n';
    out_.append(size_t(depth), '\t');
  }
  void Open(std::string_view name, int depth) {
    Indent(depth);
    out_ += '<';
    out_ += name;
    out_ += '>';
  }
  void Close(std::string_view name, int depth) {
    Indent(depth);
    out_ += "</";
    out_ += name;
    out_ += '>';
  }

  std::string out_;
};

}  // namespace

common::Result<std::string> EncodeXmlBody(const nlohmann::json& tree) {
  XmlWriter w;
  if (tree.is_object()) {
    if (auto r = w.Element("ApiRequestBodyMap", tree, 0); !r) return common::Fail(r.error());
  } else if (tree.is_array()) {
    if (auto r = w.Element("ApiRequestBodyItem", tree, 0); !r) return common::Fail(r.error());
  } else {
    return common::Fail(common::CliTagError(common::GetMessage("XML_REQUEST_BODY_PARSE_UNKNOW_BODY_TYPE_ERROR")));
  }
  return w.Take();
}

}  // namespace orvex::cli
