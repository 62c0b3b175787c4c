#include "vltclient/xml_reader.h"

#include <charconv>
#include <chrono>

#include "common/text.h"
#include "vltclient/xml_text.h"

namespace orvex::vltclient {

namespace {

std::string_view localOf(std::string_view qualified) {
  auto colon = qualified.find(':');
  return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

void collect(pugi::xml_node node, std::string_view path, std::vector<pugi::xml_node>& out) {
  auto sep = path.find('>');
  std::string_view head = path.substr(0, sep);
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element || localOf(c.name()) != head) continue;
    if (sep == std::string_view::npos) {
      out.push_back(c);
    } else {
      collect(c, path.substr(sep + 1), out);
    }
  }
}

pugi::xml_node firstAt(pugi::xml_node node, std::string_view path) {
  auto sep = path.find('>');
  std::string_view head = path.substr(0, sep);
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element || localOf(c.name()) != head) continue;
    if (sep == std::string_view::npos) return c;
    if (pugi::xml_node found = firstAt(c, path.substr(sep + 1))) return found;
  }
  return pugi::xml_node();
}

bool digits(std::string_view s, size_t n) {
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

int num(std::string_view s) {
  int v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

}  // namespace

std::string_view XmlNode::name() const { return localOf(node_.name()); }

XmlNode XmlNode::child(std::string_view path) const {
  return XmlNode(node_ ? firstAt(node_, path) : pugi::xml_node(), error_);
}

std::vector<XmlNode> XmlNode::children(std::string_view path) const {
  std::vector<pugi::xml_node> found;
  if (node_) collect(node_, path, found);
  std::vector<XmlNode> out;
  out.reserve(found.size());
  for (auto n : found) out.emplace_back(n, error_);
  return out;
}

std::string XmlNode::namespaceUri() const {
  std::string_view qualified = node_.name();
  auto colon = qualified.find(':');
  std::string attr = colon == std::string_view::npos ? "xmlns" : "xmlns:" + std::string(qualified.substr(0, colon));
  for (pugi::xml_node n = node_; n; n = n.parent()) {
    if (pugi::xml_attribute a = n.attribute(attr.c_str())) return DecodeXmlCharacterData(a.value());
  }
  return "";
}

std::string XmlNode::text() const { return XmlCharacterData(node_); }

std::string XmlNode::attribute(std::string_view localName) const {
  for (pugi::xml_attribute a = node_.first_attribute(); a; a = a.next_attribute()) {
    if (localOf(a.name()) == localName) return DecodeXmlCharacterData(a.value());
  }
  return "";
}

void XmlNode::fail(std::string message) const {
  if (error_ && error_->empty()) *error_ = std::move(message);
}

int64_t XmlNode::int64(std::string_view path) const {
  std::string raw = text(path);
  std::string_view s = common::TrimChars(raw, " \t\r\n");
  if (s.empty()) return 0;
  int64_t v = 0;
  std::string_view digitsPart = s.front() == '+' ? s.substr(1) : s;
  auto [end, ec] = std::from_chars(digitsPart.data(), digitsPart.data() + digitsPart.size(), v);
  if (ec != std::errc() || end != digitsPart.data() + digitsPart.size()) {
    fail("invalid integer \"" + raw + "\" in element <" + std::string(path) + ">");
    return 0;
  }
  return v;
}

int XmlNode::int32(std::string_view path) const {
  int64_t v = int64(path);
  if (v < INT32_MIN || v > INT32_MAX) {
    fail("integer out of range in element <" + std::string(path) + ">");
    return 0;
  }
  return static_cast<int>(v);
}

bool XmlNode::boolean(std::string_view path) const {
  std::string raw = text(path);
  std::string_view s = common::TrimChars(raw, " \t\r\n");
  bool v = false;
  if (s.empty() || parseBoolWord(s, v)) return v;
  fail("invalid boolean \"" + raw + "\" in element <" + std::string(path) + ">");
  return false;
}

TimePoint XmlNode::time(std::string_view path) const {
  XmlNode n = child(path);
  if (!n) return TimePoint{};
  std::string raw = n.text();
  TimePoint t{};
  if (!parseRfc3339(raw, t)) fail("invalid time \"" + raw + "\" in element <" + std::string(path) + ">");
  return t;
}

bool parseBoolWord(std::string_view s, bool& out) {
  for (const char* t : {"1", "t", "T", "TRUE", "true", "True"}) {
    if (s == t) return out = true, true;
  }
  for (const char* f : {"0", "f", "F", "FALSE", "false", "False"}) {
    if (s == f) return out = false, true;
  }
  return false;
}

bool parseRfc3339(std::string_view s, TimePoint& out) {
  // 2006-01-02T15:04:05[.frac](Z|+hh:mm|-hh:mm)
  if (s.size() < 20 || !digits(s, 4) || s[4] != '-' || !digits(s.substr(5), 2) || s[7] != '-' ||
      !digits(s.substr(8), 2) || (s[10] != 'T' && s[10] != 't') || !digits(s.substr(11), 2) || s[13] != ':' ||
      !digits(s.substr(14), 2) || s[16] != ':' || !digits(s.substr(17), 2)) {
    return false;
  }
  using namespace std::chrono;
  year_month_day ymd{year(num(s.substr(0, 4))), month(num(s.substr(5, 2))), day(num(s.substr(8, 2)))};
  int hh = num(s.substr(11, 2)), mm = num(s.substr(14, 2)), ss = num(s.substr(17, 2));
  if (!ymd.ok() || hh > 23 || mm > 59 || ss > 60) return false;
  size_t i = 19;
  // Digits past the microsecond are read and dropped.
  microseconds frac{0};
  if (i < s.size() && s[i] == '.') {
    size_t start = ++i;
    int64_t scale = 100000, v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      if (scale > 0) v += (s[i] - '0') * scale;
      scale /= 10;
      ++i;
    }
    if (i == start) return false;
    frac = microseconds(v);
  }
  if (i >= s.size()) return false;
  minutes offset{0};
  if (s[i] == 'Z' || s[i] == 'z') {
    ++i;
  } else if (s[i] == '+' || s[i] == '-') {
    std::string_view z = s.substr(i + 1);
    if (z.size() != 5 || !digits(z, 2) || z[2] != ':' || !digits(z.substr(3), 2)) return false;
    offset = hours(num(z.substr(0, 2))) + minutes(num(z.substr(3, 2)));
    if (s[i] == '-') offset = -offset;
    i += 6;
  } else {
    return false;
  }
  if (i != s.size()) return false;
  out = sys_days(ymd) + hours(hh) + minutes(mm) + seconds(ss) + frac - offset;
  return true;
}

Result<XmlDocument> XmlDocument::parse(std::string_view body) {
  XmlDocument d;
  d.doc_ = std::make_shared<pugi::xml_document>();
  d.error_ = std::make_shared<std::string>();
  auto res = d.doc_->load_buffer(body.data(), body.size(), kRawTextParseOptions);
  if (!res) return FailClient(std::string("XML syntax error: ") + res.description());
  if (!d.doc_->document_element()) return FailClient("XML syntax error: no root element");
  return d;
}

Result<void> XmlDocument::verdict() const {
  if (error_->empty()) return {};
  return FailClient(*error_);
}

Result<void> expectRoot(const XmlNode& root, std::string_view name) {
  if (root.name() == name) return {};
  return FailClient("expected element type <" + std::string(name) + "> but have <" + std::string(root.name()) + ">");
}

}  // namespace orvex::vltclient
