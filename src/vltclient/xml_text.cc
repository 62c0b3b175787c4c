#include "vltclient/xml_text.h"

#include <charconv>
#include <cstdint>

#include "common/text.h"

namespace orvex::vltclient {

namespace {

// The code point of a numeric reference body ("#65", "#x41"), or nothing.
bool numericReference(std::string_view body, uint32_t& cp) {
  if (body.size() < 2 || body[0] != '#') return false;
  int base = 10;
  body.remove_prefix(1);
  if (body[0] == 'x') {
    base = 16;
    body.remove_prefix(1);
  }
  if (body.empty()) return false;
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), cp, base);
  return ec == std::errc() && end == body.data() + body.size() && cp <= 0x10FFFF;
}

bool namedEntity(std::string_view body, char& c) {
  if (body == "amp") c = '&';
  else if (body == "lt") c = '<';
  else if (body == "gt") c = '>';
  else if (body == "quot") c = '"';
  else if (body == "apos") c = '\'';
  else return false;
  return true;
}

}  // namespace

std::string DecodeXmlCharacterData(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  size_t i = 0;
  while (i < raw.size()) {
    const size_t amp = raw.find('&', i);
    out.append(raw.substr(i, amp == std::string_view::npos ? std::string_view::npos : amp - i));
    if (amp == std::string_view::npos) break;
    const size_t semi = raw.find(';', amp + 1);
    // References are short; a far semicolon belongs to other text.
    std::string_view body =
        semi == std::string_view::npos || semi - amp > 12 ? std::string_view() : raw.substr(amp + 1, semi - amp - 1);
    uint32_t cp = 0;
    char named = 0;
    if (numericReference(body, cp)) {
      common::AppendUtf8(cp, out);
      i = semi + 1;
    } else if (namedEntity(body, named)) {
      out += named;
      i = semi + 1;
    } else {
      out += '&';
      i = amp + 1;
    }
  }
  return out;
}

std::string XmlCharacterData(pugi::xml_node element) {
  // Most elements of a reply hold one piece of text: made in one step.
  pugi::xml_node first = element.first_child();
  if (first && !first.next_sibling()) {
    if (first.type() == pugi::node_pcdata) return DecodeXmlCharacterData(first.value());
    if (first.type() == pugi::node_cdata) return first.value();
  }
  std::string out;
  for (pugi::xml_node c = first; c; c = c.next_sibling()) {
    if (c.type() == pugi::node_pcdata) out += DecodeXmlCharacterData(c.value());
    else if (c.type() == pugi::node_cdata) out += c.value();
  }
  return out;
}

}  // namespace orvex::vltclient
