#include "storagetool/framework/recorder.h"

#include <chrono>
#include <sys/stat.h>

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/paths.h"

namespace orvex::storagetool::framework {

common::Result<std::unique_ptr<ReportRecorder>> ReportRecorder::Open(std::string_view path, int64_t maxLogSize,
                                                                     int backups, assist::FixedZone zone,
                                                                     const Clock& clock) {
  LineWriterOptions options;
  options.maxLogSize = maxLogSize;
  options.backups = backups;
  auto writer = LineWriter::Open(path, ".txt", options);
  if (!writer) return common::Fail(writer.error());
  return std::unique_ptr<ReportRecorder>(new ReportRecorder(std::move(*writer), std::move(zone), clock));
}

namespace {
// "2006-01-02T15:04:05.000ZZ"
constexpr size_t kLogTimeSize = 25;
}  // namespace

void ReportRecorder::doRecord(std::string_view message) {
  // A record's own closing line end (the start record leaves an empty line
  // after itself) is layout, not data: only the text before it is escaped.
  std::string_view end;
  if (message.ends_with('\n')) {
    message.remove_suffix(1);
    end = "\n";
  }
  // Built in one piece: a record of each file of a batch comes through here.
  std::string record;
  record.reserve(kLogTimeSize + 1 + message.size() + end.size() + 8);
  assist::AppendLogTime(record, clock_.now(), zone_);
  record += ' ';
  assist::AppendEscapedReportRecord(record, message);
  record += end;
  writer_->Write(std::move(record));
}

common::Result<std::unique_ptr<SnapshotRecorder>> SnapshotRecorder::Open(std::string_view path) {
  if (common::TrimSpace(path).empty()) {
    return common::Fail(common::CliErrorType{fmt::format("The snapshotPath [{}] is not valid", path)});
  }
  const std::string full = assist::NormalizeFilePath(common::TrimSpace(path));
  struct stat st {};
  if (::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return common::Fail(common::CliErrorType{fmt::format("snapshotPath:[{}] is a directory", full)});
  }
  LineWriterOptions options;
  options.maxLogSize = 0;
  options.cacheCount = 1;
  auto writer = LineWriter::Open(full, "", options);
  if (!writer) return common::Fail(writer.error());
  return std::unique_ptr<SnapshotRecorder>(new SnapshotRecorder(std::move(*writer)));
}

}  // namespace orvex::storagetool::framework
