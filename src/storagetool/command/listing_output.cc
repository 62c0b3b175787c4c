/*
 * Prints a listing to the console: folders first, then objects in a short, single-row or wrapped
 * layout, then a marker or total and the counts. The object loops add up sizes as they print, and
 * that sum feeds the total line. The -du form prints only a total its caller has already worked
 * out.
 */
#include "storagetool/command/listing_output.h"

#include <chrono>

#include <fmt/format.h>

#include "storagetool/command/console.h"
#include "storagetool/command/value_maps.h"

namespace orvex::storagetool::command {
namespace {

// Printable ASCII and white space only: its display width is its length.
bool PlainText(std::string_view s) {
  for (unsigned char c : s) {
    if (!((c >= 0x20 && c <= 0x7e) || c == '\t' || c == '\n' || c == '\f' || c == '\r')) return false;
  }
  return true;
}

std::string Url(const std::string& bucket, const std::string& key) { return fmt::format("vlt://{}/{}", bucket, key); }

}  // namespace

std::string ListingTime(vltclient::TimePoint t) {
  using namespace std::chrono;
  // Rounding down, not toward zero, keeps the time of day non-negative before 1970: one second
  // before the epoch gives 1969-12-31T23:59:59Z. Fractions of a second are dropped.
  const auto day = floor<days>(t);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> hms{duration_cast<seconds>(t - day)};
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", int(ymd.year()), unsigned(ymd.month()),
                     unsigned(ymd.day()), hms.hours().count(), hms.minutes().count(), hms.seconds().count());
}

// Returns `sum` plus the sizes of the objects printed, so a caller can carry a total from one call
// to the next.
int64_t printObjectsWithFormat(const ListingView& v, int64_t sum) {
  printLine("Object list:");
  // Any non-empty format selects the single-row layout; its text is not examined here. Column
  // widths are minimums, so a long value pushes the rest of its row to the right instead of being
  // cut.
  if (!v.format.empty()) {
    printLine(fmt::format("{:<25}{:<20}{:<15}{:<45}{:<20}", "LastModified", "Size", "StorageClass", "ETag", "Key"));
    for (const auto& o : v.objects) {
      printLine(fmt::format("{:<25}{:<20}{:<15}{:<45}{:<20}", ListingTime(o.LastModified),
                            normalizeBytesByBytesFormat(v.bytesFormat, o.Size), StorageClassWord(o.StorageClass),
                            o.ETag, Url(v.bucket, o.Key)));
      printLine("");
      sum += o.Size;
    }
    return sum;
  }
  printLine(fmt::format("{:<50}{:<30}{:<10}{:<20}{:<20}", "key", "LastModified", "Size", "StorageClass", "ETag"));
  for (const auto& o : v.objects) {
    const std::string url = Url(v.bucket, o.Key);
    const std::string size = normalizeBytesByBytesFormat(v.bytesFormat, o.Size);
    // The limits are strict so that a space remains before the next column: a URL of 49 characters
    // fits in 50, one of 50 would touch the date. Text that is not plain gets its own line because
    // its length may differ from its display width.
    const bool urlFits = url.size() < 50 && PlainText(url);
    const bool sizeFits = size.size() < 10;
    if (!urlFits || !sizeFits) printLine(url);
    // The indent of 80 is the key column's 50 plus the date column's 30, which puts an oversized
    // value under the Size heading.
    if (!sizeFits) printLine(fmt::format("{:<80}{}", "", size));
    // Values already printed above leave blanks here, so the remaining columns stay aligned. An
    // oversized size moves the URL out too, even a short one.
    printLine(fmt::format("{:<50}{:<30}{:<10}{:<20}{:<20}", urlFits && sizeFits ? url : "", ListingTime(o.LastModified),
                          sizeFits ? size : "", StorageClassWord(o.StorageClass), o.ETag));
    printLine("");
    sum += o.Size;
  }
  return sum;
}

void printListObjectsResult(const ListingView& v) {
  if (!v.folders.empty()) {
    printLine("Folder list:");
    for (const std::string& f : v.folders) printLine(Url(v.bucket, f));
    printLine("");
  }
  int64_t sum = 0;
  if (!v.objects.empty()) {
    if (v.shortForm) {
      printLine("Object list:");
      for (const auto& o : v.objects) {
        printLine(Url(v.bucket, o.Key));
        sum += o.Size;
      }
      printLine("");
    } else {
      sum = printObjectsWithFormat(v, 0);
    }
  }
  // A marker takes the place of the total, as the sum covers only the objects in this view. A
  // directory listing without a marker prints neither.
  if (!v.nextMarker.empty()) {
    printLine(fmt::format("Next marker: {}", v.nextMarker));
  } else if (!v.dir) {
    const std::string size = normalizeBytesByBytesFormat(v.bytesFormat, sum);
    printLine(v.prefix.empty() ? fmt::format("Total size of bucket: {}", size)
                               : fmt::format("Total size of prefix [{}]: {}", v.prefix, size));
  }
  printLine(fmt::format("Folder number: {}", v.folders.size()));
  printLine(fmt::format("File number: {}", v.objects.size()));
}

void printResultWithDu(int64_t total, const std::string& prefix, const std::string& bytesFormat) {
  printLine("Remove the -du parameter to view more information");
  const std::string size = normalizeBytesByBytesFormat(bytesFormat, total);
  printLine(prefix.empty() ? fmt::format("[DU] Total bucket size: {}", size)
                           : fmt::format("[DU] Total prefix [{}] size: {}", prefix, size));
}

}  // namespace orvex::storagetool::command
