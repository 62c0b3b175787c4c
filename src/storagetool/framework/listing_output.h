// The console text of an object listing: folders, the object table in its
// two forms, totals and the -du total.
#pragma once

#include <string>
#include <vector>

#include "storagetool/framework/console.h"
#include "vltclient/model_object.h"

namespace orvex::storagetool::framework {

struct ListingView {
  std::vector<std::string> folders;
  std::vector<vltclient::Content> objects;
  bool shortForm = false;  // -s
  bool dir = false;        // -d
  std::string format;      // -format; empty: the default table
  std::string bucket, prefix, nextMarker, bytesFormat;
  bool humanReadable = false;  // the run's humanReadableFormat, for sizes without -bf
};

// The header line of the object table `view.format` chooses (no line end).
std::string objectTableHeader(const ListingView& view);
// One object's lines in that table, each with its line end, the empty line
// after the row included.
std::string objectEntryText(const ListingView& view, const vltclient::Content& object);
// The closing lines: "Next marker: %s" or, unless -d, the total size of the
// bucket or prefix; then the folder and file numbers. A size is shown in
// units when -bf asks, or when no -bf is typed and `view.humanReadable`.
void printListObjectsTotals(Console& console, const ListingView& view, int64_t sum, size_t folders, size_t files);

// Prints "Object list:" and the table; returns `sum` plus the sizes.
int64_t printObjectsWithFormat(Console& console, const ListingView& view, int64_t sum);
void printListObjectsResult(Console& console, const ListingView& view);
// `humanReadable`: the run's humanReadableFormat, for a total without -bf.
void printResultWithDu(Console& console, int64_t total, const std::string& prefix, const std::string& bytesFormat,
                       bool humanReadable);

// "vlt://bucket/key" as a listing prints it: control characters escaped
// on a terminal (assist::TerminalText).
std::string ListingUrl(std::string_view bucket, std::string_view key);

// "2006-01-02T15:04:05Z" of a listed time, as the service gave it.
std::string ListingTime(vltclient::TimePoint t);

}  // namespace orvex::storagetool::framework
