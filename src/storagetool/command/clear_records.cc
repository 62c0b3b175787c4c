// Reading the checkpoint records that `clear` removes.
#include <fstream>
#include <iterator>

#include <pugixml.hpp>

#include "storagetool/command/clear_command.h"

namespace orvex::storagetool::command {

common::Result<ClearRecord> loadClearRecord(const std::string& path, std::string_view root) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return common::Fail(common::CliErrorType{"read file [" + path + "] failed"});
  const std::string body{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return common::Fail(common::CliErrorType{"read file [" + path + "] failed"});
  ClearRecord out;
  if (body.empty()) return out;
  pugi::xml_document doc;
  if (auto parsed = doc.load_buffer(body.data(), body.size()); !parsed) {
    return common::Fail(common::CliErrorType{parsed.description()});
  }
  const pugi::xml_node top = doc.document_element();
  if (std::string_view(top.name()) != root) {
    return common::Fail(common::CliErrorType{"expected element type <" + std::string(root) + "> but have <" +
                                             top.name() + ">"});
  }
  const bool copy = root == "CopyObjectCheckpoint";
  out.bucket = top.child_value(copy ? "DestinationBucket" : "Bucket");
  out.key = top.child_value(copy ? "DestinationKey" : "Key");
  out.uploadId = top.child_value("UploadId");
  out.tempFile = top.child("TempFileInfo").child_value("TempFileUrl");
  return out;
}

bool isRecordBeingWritten(std::string_view fileName) {
  return fileName.starts_with(".") && fileName.find(".tmp-") != std::string_view::npos;
}

bool isDownloadTemporary(std::string_view path) { return path.ends_with(".vlt.temp"); }

}  // namespace orvex::storagetool::command
