/*
 * Remembers the latest modification second recorded for each local path, so that a later upload
 * can skip what has not changed. Open loads the record file into a map and, unless read-only,
 * attaches a writer; changed asks the map, and record updates it and writes a line. One mutex
 * guards map and writer, but Open works without it because the object is not shared yet.
 */
#include "storagetool/transfer/upload_snapshot.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <fstream>

#include "storagetool/assist/paths.h"
#include "storagetool/assist/record_escape.h"
#include "storagetool/assist/sizes.h"

namespace orvex::storagetool::transfer {

common::Result<std::unique_ptr<UploadSnapshot>> UploadSnapshot::Open(const Sink& sink, const std::string& folder,
                                                                     bool readOnly) {
  const std::string absolute = assist::NormalizeFilePath(folder);
  struct stat st {};
  if (::stat(absolute.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    sink.doLog(Level::ERROR,
               fmt::format("Failed to get snapshot path, the snapshot folder [{}] is a file, not a folder", absolute));
    return common::Fail(
        common::CliErrorType{fmt::format("{} is not a directory, snapshot path must be a directory", absolute)});
  }
  // A read-only open creates nothing; with no file to read, the map is empty and every path counts
  // as changed.
  if (auto made = readOnly ? common::Result<>{} : assist::MkdirAll(absolute, 0750); !made) {
    sink.doLog(Level::ERROR, fmt::format("Failed to get snapshot path with error [{}]", made.error().errMessage));
    return common::Fail(made.error());
  }
  const std::string path = absolute + "/.vltutil_upload_snapshot";
  auto snapshot = std::make_unique<UploadSnapshot>();
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    // Blanks belong to the path: only a line end of CRLF is layout (a CR of
    // the path is written escaped).
    if (line.ends_with('\r')) line.pop_back();
    const std::string record = assist::UnescapeReportRecord(line);
    if (record.empty()) continue;
    // The second is after the last comma: a path may hold commas.
    const size_t comma = record.rfind(',');
    const auto second = comma == std::string::npos ? std::nullopt : assist::ParseDecimal(record.substr(comma + 1));
    // "/a,b,17" gives the path "/a,b" and the second 17, while "/a", "/a,-1" and ",17" are skipped
    // with a warning.
    if (!second || *second < 0 || comma == 0) {
      sink.doLog(Level::WARN, "The length of line in snapshot file is not 2, the line is " + record);
      continue;
    }
    // A path may have several lines; the last one read wins.
    snapshot->seconds_[record.substr(0, comma)] = *second;
  }
  if (readOnly) return snapshot;
  if (!sink.openRecordFile) return common::Fail(common::CliErrorType{"no record file for the snapshot " + path});
  auto writer = sink.openRecordFile(path);
  if (!writer) return common::Fail(writer.error());
  snapshot->writer_ = std::move(*writer);
  return snapshot;
}

bool UploadSnapshot::changed(const std::string& path, int64_t modifiedSecond) const {
  std::lock_guard lock(mu_);
  auto it = seconds_.find(path);
  // An unknown path counts as changed. With 100 recorded, 101 is a change, 100 and 99 are not.
  return it == seconds_.end() || it->second < modifiedSecond;
}

void UploadSnapshot::record(const std::string& path, int64_t modifiedSecond) {
  std::lock_guard lock(mu_);
  auto [it, added] = seconds_.emplace(path, modifiedSecond);
  // An equal or older second writes no line, so an entry never moves back.
  if (!added && it->second >= modifiedSecond) return;
  it->second = modifiedSecond;
  if (writer_) writer_->write(fmt::format("{},{}", path, modifiedSecond));
}

void UploadSnapshot::close() {
  std::lock_guard lock(mu_);
  if (writer_) writer_->close();
  // After this, record still updates the map but writes nothing, and a second close has no effect.
  writer_.reset();
}

}  // namespace orvex::storagetool::transfer
