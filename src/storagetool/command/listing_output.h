// The console text of an object listing: folders, the object table in its
// two forms, totals and the -du total.
#pragma once

#include <string>
#include <vector>

#include "vltclient/model_object.h"

namespace orvex::storagetool::command {

struct ListingView {
  std::vector<std::string> folders;
  std::vector<vltclient::Content> objects;
  bool shortForm = false;  // -s
  bool dir = false;        // -d
  std::string format;      // -format; empty: the default table
  std::string bucket, prefix, nextMarker, bytesFormat;
};

// Prints "Object list:" and the table; returns `sum` plus the sizes.
int64_t printObjectsWithFormat(const ListingView& view, int64_t sum);
void printListObjectsResult(const ListingView& view);
void printResultWithDu(int64_t total, const std::string& prefix, const std::string& bytesFormat);

// "2006-01-02T15:04:05Z" of a listed time, as the service gave it.
std::string ListingTime(vltclient::TimePoint t);

}  // namespace orvex::storagetool::command
