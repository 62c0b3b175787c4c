/*
 * File and text helpers for commands that import or export configuration: they read and write
 * local files, reindent XML and JSON, and normalise paths. Parse failures come back as error
 * results instead of exceptions.
 */
#include "storagetool/listing/config_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "storagetool/assist/paths.h"
#include "storagetool/command/object_helpers.h"
#include "util/files.h"

namespace orvex::storagetool::listing {

common::Result<> writeBytesToFile(const std::string& path, std::string_view bytes) {
  struct stat st {};
  // Declining the overwrite returns success with the file untouched, so the result alone does not
  // tell a caller that bytes were written.
  if (::stat(path.c_str(), &st) == 0 && !command::rewriteFileConfirm(path)) return {};
  // Written beside and renamed over, so a failed write leaves the old file whole.
  return util::WriteFileAtomic(path, bytes, 0600);
}

common::Result<std::string> transferFileToByte(const std::string& path) {
  if (auto r = command::checkFile(path); !r) return common::Fail(r.error());
  return assist::ReadWholeFile(path);
}

common::Result<std::string> indentXml(std::string_view xml) {
  pugi::xml_document doc;
  const auto parsed = doc.load_buffer(xml.data(), xml.size());
  if (!parsed) return common::Fail(common::CliErrorType{parsed.description()});
  std::ostringstream out;
  doc.save(out, "    ", pugi::format_indent | pugi::format_no_declaration);
  std::string text = out.str();
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

common::Result<std::string> indentJson(std::string_view json) {
  try {
    // The ordered type keeps the keys as received: {"b":1,"a":2} still lists b first, where plain
    // nlohmann::json would sort them.
    return nlohmann::ordered_json::parse(json).dump(4);
  } catch (const nlohmann::json::exception& e) {
    return common::Fail(common::CliErrorType{e.what()});
  }
}

// Works on the text alone, without touching the disk: "a/./b/../c/" becomes "a/c", and "/" keeps
// its slash.
std::string cleanPath(const std::string& path) {
  if (path.empty()) return ".";
  std::string out = std::filesystem::path(path).lexically_normal().string();
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out.empty() ? "." : out;
}

}  // namespace orvex::storagetool::listing
