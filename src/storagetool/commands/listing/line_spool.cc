/*
 * Collects text in a memory buffer and moves it to a temporary file whenever the buffer passes its
 * limit. Replay writes the file first and the buffer after it, which restores the order of adding.
 * The first spooling error is remembered; callers learn of it from failure() or replay(), as
 * adding reports nothing.
 */
#include "storagetool/commands/listing/line_spool.h"

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace orvex::storagetool::commands::listing {
namespace {

std::string errnoText(std::string_view what) { return fmt::format("{}: {}", what, std::strerror(errno)); }

}  // namespace

LineSpool::LineSpool(size_t memoryLimit) : memoryLimit_(memoryLimit) {}

void LineSpool::add(std::string_view text) {
  buffer_.append(text);
  buffer_.push_back('\n');
  // The whole buffer moves, not just the excess. With a limit of 12, 6 bytes stay in memory; 10
  // more make 16, and all 16 are written.
  if (buffer_.size() > memoryLimit_) spill();
}

void LineSpool::addRaw(std::string_view text) {
  buffer_.append(text);
  if (buffer_.size() > memoryLimit_) spill();
}

void LineSpool::spill() {
  // After a failure later text is dropped, which keeps memory bounded although callers go on
  // adding.
  if (!error_.empty()) {
    buffer_.clear();
    return;
  }
  if (!file_) {
    file_.reset(std::tmpfile());
    if (!file_) {
      error_ = errnoText("cannot create a temporary file for the listing");
      buffer_.clear();
      return;
    }
  }
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_.get()) != buffer_.size()) {
    error_ = errnoText("cannot write the listing's temporary file");
  }
  buffer_.clear();
}

common::Result<> LineSpool::failure() const {
  if (!error_.empty()) return common::Fail(common::CliErrorType{error_});
  return {};
}

common::Result<> LineSpool::replay(framework::Console& out) {
  if (auto f = failure(); !f) return f;
  if (file_) {
    // The stream was last written to, so it must be flushed and repositioned before it may be
    // read.
    if (std::fflush(file_.get()) != 0 || std::fseek(file_.get(), 0, SEEK_SET) != 0) {
      return common::Fail(common::CliErrorType{errnoText("cannot read the listing's temporary file")});
    }
    char chunk[1 << 16];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file_.get())) > 0) out.write(std::string_view(chunk, n));
    if (std::ferror(file_.get())) {
      return common::Fail(common::CliErrorType{errnoText("cannot read the listing's temporary file")});
    }
  }
  // What is still in memory was added after everything in the file, so it goes last.
  out.write(buffer_);
  return {};
}

}  // namespace orvex::storagetool::commands::listing
