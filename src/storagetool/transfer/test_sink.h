// A sink for the engines' tests: keeps what the engines log, print and
// warn, and writes record files as plain escaped lines.
#pragma once

#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "storagetool/assist/record_escape.h"
#include "storagetool/transfer/sink.h"

namespace orvex::storagetool::transfer::testing {

class CapturedOutput {
 public:
  struct Line {
    Level level;
    std::string text;
  };

  // A sink whose lines land here; `this` must outlive it.
  Sink sink() {
    Sink s;
    s.log = [this](Level level, std::string_view message, std::source_location) {
      std::lock_guard lock(mu_);
      logged_.push_back({level, std::string(message)});
    };
    s.print = [this](std::string_view line) {
      std::lock_guard lock(mu_);
      printed_.emplace_back(line);
    };
    s.openRecordFile = [](const std::string& path) -> common::Result<std::unique_ptr<RecordFile>> {
      auto file = std::make_unique<AppendedFile>(path);
      if (!file->good()) return common::Fail(common::CliErrorType{"cannot open " + path});
      return std::unique_ptr<RecordFile>(std::move(file));
    };
    s.addInterruptCloser = [](std::function<void()>) { return 0; };
    s.removeInterruptCloser = [](int) {};
    return s;
  }

  std::vector<Line> logged() const {
    std::lock_guard lock(mu_);
    return logged_;
  }
  std::vector<std::string> printed() const {
    std::lock_guard lock(mu_);
    return printed_;
  }
  // The printed lines as the console shows them, each ended.
  std::string printedText() const {
    std::string text;
    for (const std::string& line : printed()) text += line + "\n";
    return text;
  }

 private:
  class AppendedFile : public RecordFile {
   public:
    explicit AppendedFile(const std::string& path) : out_(path, std::ios::app) {}
    bool good() const { return out_.good(); }
    void write(std::string_view record) override { out_ << assist::EscapeReportRecord(record) << '\n' << std::flush; }
    void close() override { out_.close(); }

   private:
    std::ofstream out_;
  };

  mutable std::mutex mu_;
  std::vector<Line> logged_;
  std::vector<std::string> printed_;
};

}  // namespace orvex::storagetool::transfer::testing
