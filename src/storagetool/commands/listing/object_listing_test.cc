#include "storagetool/commands/listing/object_listing.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "storagetool/framework/run_context_test_support.h"

namespace orvex::storagetool::commands::listing {
namespace {

vltclient::Content Object(std::string key, int64_t size) {
  vltclient::Content c;
  c.Key = std::move(key);
  c.Size = size;
  c.ETag = "\"e\"";
  c.StorageClass = "STANDARD";
  return c;
}

vltclient::ListObjectsOutput Page(std::vector<vltclient::Content> contents, std::vector<std::string> prefixes) {
  vltclient::ListObjectsOutput p;
  p.Contents = std::move(contents);
  p.CommonPrefixes = std::move(prefixes);
  return p;
}

// Pages whose folders come after files, repeat across pages and carry
// sizes and keys too wide for their columns.
std::vector<vltclient::ListObjectsOutput> Pages() {
  return {
      Page({Object("a", 3), Object("f/", 0), Object("k-" + std::string(60, 'x'), 5)}, {"f/", "g/"}),
      Page({Object("m", 12345678901), Object("\xe4\xb8\xad", 1)}, {"g/", "h/"}),
      Page({Object("z", 0)}, {}),
  };
}

TEST(ObjectListing, PrintsWhatTheWholeListingPrinterPrintsForTheSamePages) {
  struct Case {
    const char* name;
    bool shortForm, dir;
    std::string format, prefix, nextMarker, bytesFormat;
  } cases[] = {
      {"table", false, false, "", "", "", ""},
      {"brief", true, false, "", "pre", "", ""},
      {"default format", false, true, "default", "", "", "raw"},
      {"next marker", false, false, "", "", "z", "human-readable"},
  };
  for (const auto& c : cases) {
    framework::ListingView view;
    view.shortForm = c.shortForm;
    view.dir = c.dir;
    view.format = c.format;
    view.bucket = "b";
    view.prefix = c.prefix;
    view.bytesFormat = c.bytesFormat;
    ObjectListing listing(view);
    // The oracle: all entries gathered first, folders once each.
    framework::ListingView whole = view;
    whole.nextMarker = c.nextMarker;
    for (const auto& page : Pages()) {
      listing.addPage(page);
      for (const auto& f : page.CommonPrefixes) {
        if (std::find(whole.folders.begin(), whole.folders.end(), f) == whole.folders.end()) whole.folders.push_back(f);
      }
      for (const auto& o : page.Contents) {
        if (!o.Key.ends_with('/')) {
          whole.objects.push_back(o);
        } else if (std::find(whole.folders.begin(), whole.folders.end(), o.Key) == whole.folders.end()) {
          whole.folders.push_back(o.Key);
        }
      }
    }
    framework::fakes::FakeConsole want, got;
    framework::printListObjectsResult(want, whole);
    EXPECT_TRUE(listing.print(got, c.nextMarker)) << c.name;
    EXPECT_EQ(got.out, want.out) << c.name;
    EXPECT_EQ(listing.folderCount(), 3u) << c.name;
    EXPECT_EQ(listing.fileCount(), 5u) << c.name;
  }
}

TEST(ObjectListing, AFolderNamedByItsParentLevelIsListedOnce) {
  framework::ListingView view;
  view.shortForm = true;
  view.dir = true;
  view.bucket = "b";
  ObjectListing listing(view);
  listing.enterLevel();
  listing.addPage(Page({}, {"d/"}));
  listing.enterLevel();
  // The walked level names its own folder object, and a common prefix
  // equal to itself.
  listing.addPage(Page({Object("d/", 0), Object("d/x", 1)}, {"d/"}));
  listing.leaveLevel();
  listing.addPage(Page({}, {"e/"}));
  listing.leaveLevel();
  framework::fakes::FakeConsole console;
  EXPECT_TRUE(listing.print(console, ""));
  EXPECT_EQ(console.out,
            "Folder list:\nvlt://b/d/\nvlt://b/e/\n\nObject list:\nvlt://b/d/x\n\nFolder number: 2\nFile number: 1\n");
}

}  // namespace
}  // namespace orvex::storagetool::commands::listing
