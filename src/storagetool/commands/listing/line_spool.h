// Printed lines held back until a listing is complete, off the heap once
// they grow: a listing prints its sections in an order the service's pages
// do not follow, and a bucket can hold more entries than fit in memory.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "storagetool/framework/console.h"

namespace orvex::storagetool::commands::listing {

class LineSpool {
 public:
  // `memoryLimit`: bytes kept in memory before they move to a temporary file.
  explicit LineSpool(size_t memoryLimit = 1 << 20);

  // Adds the text and a line end. A failure to spool is kept and reported
  // by `failure` and `replay`.
  void add(std::string_view text);
  // Adds text as it stands (its own line ends).
  void addRaw(std::string_view text);
  // The first failure to spool, when any.
  common::Result<> failure() const;
  // Writes everything spooled, in order, to `out`. Error: the spool's
  // failure, or its temporary file's read failure.
  common::Result<> replay(framework::Console& out);

 private:
  void spill();

  size_t memoryLimit_;
  std::string buffer_;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, &std::fclose};
  std::string error_;
};

}  // namespace orvex::storagetool::commands::listing
