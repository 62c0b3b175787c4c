#include "storagetool/commands/bucket/config_files.h"

#include <filesystem>
#include <sstream>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "storagetool/assist/paths.h"
#include "storagetool/framework/object_helpers.h"
#include "util/json_indent.h"

namespace orvex::storagetool::commands::bucket {

common::Result<bool> writeBytesToFile(framework::Console& console, framework::FileSystem& files, const std::string& path,
                                      std::string_view bytes) {
  if (files.exists(path) && !framework::rewriteFileConfirm(console, path)) return false;
  // Written beside and renamed over, so a failed write leaves the old file whole.
  if (auto w = files.writeFile(path, bytes); !w) return common::Fail(w.error());
  return true;
}

common::Result<std::string> transferFileToByte(const std::string& path) {
  if (auto r = framework::checkFile(path); !r) return common::Fail(r.error());
  return assist::ReadWholeFile(path);
}

namespace {

// Whether an element nests deeper than the JSON readers allow. The indented
// form of a document grows with the square of its depth, so deeper ones are
// refused before it is written.
struct DepthCheck : pugi::xml_tree_walker {
  bool tooDeep = false;
  bool for_each(pugi::xml_node& node) override {
    // The root element is at depth 0.
    if (node.type() == pugi::node_element && depth() >= util::kMaxJsonNesting) {
      tooDeep = true;
      return false;
    }
    return true;
  }
};

}  // namespace

common::Result<std::string> indentXml(std::string_view xml) {
  pugi::xml_document doc;
  const auto parsed = doc.load_buffer(xml.data(), xml.size());
  if (!parsed) return common::Fail(common::CliErrorType{parsed.description()});
  DepthCheck depth;
  doc.traverse(depth);
  if (depth.tooDeep) {
    return common::Fail(common::CliErrorType{
        fmt::format("exceeded max depth of {} nested elements", util::kMaxJsonNesting)});
  }
  std::ostringstream out;
  doc.save(out, "    ", pugi::format_indent | pugi::format_no_declaration);
  std::string text = out.str();
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

common::Result<std::string> indentJson(std::string_view json) {
  // A single pass over the text: keys keep their order and duplicates,
  // numbers and escapes their spelling.
  auto indented = util::IndentJson(json, "", "    ");
  if (!indented) return common::Fail(common::CliErrorType{indented.error()});
  // The indenter keeps what follows the value; the document ends at it.
  const size_t end = indented->find_last_not_of(" \t\r\n");
  indented->resize(end == std::string::npos ? 0 : end + 1);
  return std::move(*indented);
}

std::string cleanPath(const std::string& path) {
  if (path.empty()) return ".";
  std::string out = std::filesystem::path(path).lexically_normal().string();
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out.empty() ? "." : out;
}

}  // namespace orvex::storagetool::commands::bucket
