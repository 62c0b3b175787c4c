#include "storagetool/framework/listing_output.h"

#include <chrono>
#include <cstdio>

#include <fmt/format.h>

#include "storagetool/assist/sizes.h"
#include "storagetool/assist/text.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/value_maps.h"

namespace orvex::storagetool::framework {
namespace {

// "raw" -bf: bytes; any other -bf: units; no -bf: as the run is configured.
std::string ShownSize(std::string_view bytesFormat, bool humanReadable, int64_t n) {
  return assist::ShownBytes(n, bytesFormat.empty() ? humanReadable : bytesFormat != "raw");
}

// Printable ASCII and white space only: its display width is its length.
bool PlainText(std::string_view s) {
  for (unsigned char c : s) {
    if (!((c >= 0x20 && c <= 0x7e) || c == '\t' || c == '\n' || c == '\f' || c == '\r')) return false;
  }
  return true;
}

}  // namespace

std::string ListingUrl(std::string_view bucket, std::string_view key) {
  return assist::TerminalText(fmt::format("vlt://{}/{}", bucket, key));
}

std::string ListingTime(vltclient::TimePoint t) {
  using namespace std::chrono;
  const auto day = floor<days>(t);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> hms{duration_cast<seconds>(t - day)};
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", int(ymd.year()), unsigned(ymd.month()),
                     unsigned(ymd.day()), hms.hours().count(), hms.minutes().count(), hms.seconds().count());
}

std::string objectTableHeader(const ListingView& v) {
  if (!v.format.empty()) {
    return fmt::format("{:<25}{:<20}{:<15}{:<45}{:<20}", "LastModified", "Size", "StorageClass", "ETag", "Key");
  }
  return fmt::format("{:<50}{:<30}{:<10}{:<20}{:<20}", "key", "LastModified", "Size", "StorageClass", "ETag");
}

std::string objectEntryText(const ListingView& v, const vltclient::Content& o) {
  const std::string url = ListingUrl(v.bucket, o.Key);
  const std::string etag = assist::TerminalText(o.ETag);
  const std::string size = ShownBytesByFormat(v.bytesFormat, o.Size, v.humanReadable);
  if (!v.format.empty()) {
    return fmt::format("{:<25}{:<20}{:<15}{:<45}{:<20}\n\n", ListingTime(o.LastModified), size,
                       StorageClassWord(o.StorageClass), etag, url);
  }
  const bool urlFits = url.size() < 50 && PlainText(url);
  const bool sizeFits = size.size() < 10;
  std::string out;
  if (!urlFits || !sizeFits) out += url + "\n";
  if (!sizeFits) out += fmt::format("{:<80}{}\n", "", size);
  out += fmt::format("{:<50}{:<30}{:<10}{:<20}{:<20}\n\n", urlFits && sizeFits ? url : "",
                     ListingTime(o.LastModified), sizeFits ? size : "", StorageClassWord(o.StorageClass), etag);
  return out;
}

int64_t printObjectsWithFormat(Console& console, const ListingView& v, int64_t sum) {
  console.line("Object list:");
  console.line(objectTableHeader(v));
  for (const auto& o : v.objects) {
    console.write(objectEntryText(v, o));
    sum += o.Size;
  }
  return sum;
}

void printListObjectsResult(Console& console, const ListingView& v) {
  if (!v.folders.empty()) {
    console.line("Folder list:");
    for (const std::string& f : v.folders) console.line(ListingUrl(v.bucket, f));
    console.line("");
  }
  int64_t sum = 0;
  if (!v.objects.empty()) {
    if (v.shortForm) {
      console.line("Object list:");
      for (const auto& o : v.objects) {
        console.line(ListingUrl(v.bucket, o.Key));
        sum += o.Size;
      }
      console.line("");
    } else {
      sum = printObjectsWithFormat(console, v, 0);
    }
  }
  printListObjectsTotals(console, v, sum, v.folders.size(), v.objects.size());
}

void printListObjectsTotals(Console& console, const ListingView& v, int64_t sum, size_t folders, size_t files) {
  if (!v.nextMarker.empty()) {
    console.line(fmt::format("Next marker: {}", assist::TerminalText(v.nextMarker)));
  } else if (!v.dir) {
    const std::string size = ShownSize(v.bytesFormat, v.humanReadable, sum);
    console.line(v.prefix.empty() ? fmt::format("Total size of bucket: {}", size)
                                  : fmt::format("Total size of prefix [{}]: {}", assist::TerminalText(v.prefix), size));
  }
  console.line(fmt::format("Folder number: {}", folders));
  console.line(fmt::format("File number: {}", files));
}

void printResultWithDu(Console& console, int64_t total, const std::string& prefix, const std::string& bytesFormat,
                       bool humanReadable) {
  console.line("Remove the -du parameter to view more information");
  const std::string size = ShownSize(bytesFormat, humanReadable, total);
  console.line(prefix.empty() ? fmt::format("[DU] Total bucket size: {}", size)
                              : fmt::format("[DU] Total prefix [{}] size: {}", assist::TerminalText(prefix), size));
}

}  // namespace orvex::storagetool::framework
