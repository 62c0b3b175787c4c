// Writers of report and snapshot records. A report record is the log time
// stamp, a blank and the message; the message is escaped so that every
// record stays one line whatever a file name holds.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "storagetool/assist/record_escape.h"
#include "storagetool/assist/times.h"
#include "storagetool/framework/clock.h"
#include "storagetool/framework/line_writer.h"

namespace orvex::storagetool::framework {

class Recorder {
 public:
  virtual ~Recorder() = default;
  virtual void doClose() = 0;
  virtual void doRecord(std::string_view message) = 0;
  // The first record that could not be written, none while all were.
  virtual std::optional<common::CliErrorType> writeFailure() { return std::nullopt; }
};

// Stands in every report slot until real writers are opened.
class NilRecorder : public Recorder {
 public:
  void doClose() override {}
  void doRecord(std::string_view) override {}
};

using assist::EscapeReportRecord;
using assist::UnescapeReportRecord;

// A report file (".txt" appended when missing), rotated by size; each
// record stamped with `clock`'s wall time in `zone`.
class ReportRecorder : public Recorder {
 public:
  static common::Result<std::unique_ptr<ReportRecorder>> Open(std::string_view path, int64_t maxLogSize,
                                                              int backups, assist::FixedZone zone,
                                                              const Clock& clock = SystemClock());
  void doClose() override { writer_->Close(); }
  void doRecord(std::string_view message) override;
  std::optional<common::CliErrorType> writeFailure() override { return writer_->Failure(); }

 private:
  ReportRecorder(std::unique_ptr<LineWriter> writer, assist::FixedZone zone, const Clock& clock)
      : writer_(std::move(writer)), zone_(std::move(zone)), clock_(clock) {}
  std::unique_ptr<LineWriter> writer_;
  assist::FixedZone zone_;
  const Clock& clock_;
};

// The upload snapshot: plain lines, written one by one, never rotated.
// Errors: "The snapshotPath [%s] is not valid", "snapshotPath:[%s] is a
// directory" and the system's.
class SnapshotRecorder : public Recorder {
 public:
  static common::Result<std::unique_ptr<SnapshotRecorder>> Open(std::string_view path);
  void doClose() override { writer_->Close(); }
  void doRecord(std::string_view message) override { writer_->Write(EscapeReportRecord(message)); }

 private:
  explicit SnapshotRecorder(std::unique_ptr<LineWriter> writer) : writer_(std::move(writer)) {}
  std::unique_ptr<LineWriter> writer_;
};

}  // namespace orvex::storagetool::framework
