#include "output/xml_to_json.h"

#include <pugixml.hpp>

#include <new>
#include <stdexcept>
#include <unordered_map>

#include "output/render_common.h"
#include "util/json_helpers.h"
#include "util/json_indent.h"

namespace orvex::output {
namespace {

using Ordered = nlohmann::ordered_json;

bool IsBlank(std::string_view s) { return s.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// The JSON form of one element; false when the document nests too deep.
bool Convert(const pugi::xml_node& element, int depth, Ordered& out) {
  if (depth > util::kMaxJsonNesting) return false;
  std::string text;
  bool hasChildren = false;
  for (const auto& child : element.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      text += child.value();
    } else if (child.type() == pugi::node_element) {
      hasChildren = true;
    }
  }
  if (!hasChildren && element.attributes().empty()) {
    out = IsBlank(text) ? std::string() : text;
    return true;
  }
  out = Ordered::object();
  // Members are appended to the object's list and found by this index, so
  // that an element with thousands of attributes or children stays linear.
  // Both are sized first: the list then never moves, and the index's keys
  // can be views of the names it holds.
  std::size_t most = 1;  // "#text"
  for ([[maybe_unused]] const auto& attr : element.attributes()) ++most;
  for (const auto& child : element.children()) most += child.type() == pugi::node_element ? 1 : 0;
  auto& members = static_cast<Ordered::object_t::Container&>(out.get_ref<Ordered::object_t&>());
  members.reserve(most);
  std::unordered_map<std::string_view, size_t> index;
  index.reserve(most);
  auto slot = [&](std::string name) -> std::pair<Ordered&, bool> {
    if (auto it = index.find(name); it != index.end()) return {members[it->second].second, false};
    members.emplace_back(std::move(name), Ordered());
    index.emplace(members.back().first, members.size() - 1);
    return {members.back().second, true};
  };
  for (const auto& attr : element.attributes()) slot(std::string("-") + attr.name()).first = attr.value();
  for (const auto& child : element.children()) {
    if (child.type() != pugi::node_element) continue;
    Ordered value;
    if (!Convert(child, depth + 1, value)) return false;
    auto [member, added] = slot(child.name());
    if (added) {
      member = std::move(value);
    } else {
      // Members are texts or objects, so a list here means a repeated name.
      if (!member.is_array()) member = Ordered::array({std::move(member)});
      member.push_back(std::move(value));
    }
  }
  if (!IsBlank(text)) slot("#text").first = text;
  return true;
}

common::Result<std::string> XmlToJson(std::string_view xml) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
  if (parsed.status == pugi::status_out_of_memory) return common::Fail(OutOfMemoryError());
  if (!parsed) {
    return common::Fail(common::CliErrorType{std::string(parsed.description()) + " at offset " +
                                             std::to_string(parsed.offset)});
  }
  const pugi::xml_node root = doc.document_element();
  if (!root) return common::Fail(common::CliErrorType{"no root element"});
  Ordered value;
  if (!Convert(root, 1, value)) {
    return common::Fail(common::CliErrorType{"exceeded max depth of " + std::to_string(util::kMaxJsonNesting) +
                                             " nested elements"});
  }
  Ordered top = Ordered::object();
  top[root.name()] = std::move(value);
  return util::EncodeJson(top, util::JsonEncodeOptions{.sortKeys = false, .escapeHtml = false});
}

}  // namespace

common::Result<std::string> ConvertXMLtoJson(std::string_view xml) {
  try {
    return XmlToJson(xml);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return common::Fail(OutOfMemoryError());
}

}  // namespace orvex::output
