#include "storagetool/commands/listing/object_listing.h"

#include <fmt/format.h>

#include "storagetool/framework/console.h"

namespace orvex::storagetool::commands::listing {

ObjectListing::ObjectListing(framework::ListingView view) : view_(std::move(view)) {}

void ObjectListing::enterLevel() { levels_.emplace_back(); }

void ObjectListing::leaveLevel() {
  if (!levels_.empty()) levels_.pop_back();
}

bool ObjectListing::firstSight(const std::string& folder) {
  // Listings come in key order, so a folder seen again is one of this
  // page, the page before, or the page of a parent level that led here.
  for (const Level& l : levels_) {
    if (l.previous.contains(folder) || l.current.contains(folder)) return false;
  }
  levels_.back().current.insert(folder);
  return true;
}

void ObjectListing::addPage(const vltclient::ListObjectsOutput& page) {
  if (levels_.empty()) enterLevel();
  Level& level = levels_.back();
  level.previous = std::move(level.current);
  level.current.clear();
  auto addFolder = [this](const std::string& f) {
    if (!firstSight(f)) return;
    folderLines_.add(framework::ListingUrl(view_.bucket, f));
    ++folders_;
  };
  for (const auto& p : page.CommonPrefixes) addFolder(p);
  for (const auto& c : page.Contents) {
    if (c.Key.ends_with('/')) addFolder(c.Key);
  }
  for (const auto& c : page.Contents) {
    if (c.Key.ends_with('/')) continue;
    if (view_.shortForm) {
      fileLines_.add(framework::ListingUrl(view_.bucket, c.Key));
    } else {
      fileLines_.addRaw(framework::objectEntryText(view_, c));
    }
    ++files_;
    sum_ += c.Size;
  }
}

common::Result<> ObjectListing::print(framework::Console& console, const std::string& nextMarker) {
  if (auto f = folderLines_.failure(); !f) return f;
  if (auto f = fileLines_.failure(); !f) return f;
  if (folders_ > 0) {
    console.line("Folder list:");
    if (auto r = folderLines_.replay(console); !r) return r;
    console.line("");
  }
  if (files_ > 0) {
    console.line("Object list:");
    if (!view_.shortForm) console.line(framework::objectTableHeader(view_));
    if (auto r = fileLines_.replay(console); !r) return r;
    if (view_.shortForm) console.line("");
  }
  view_.nextMarker = nextMarker;
  framework::printListObjectsTotals(console, view_, sum_, folders_, files_);
  return {};
}

}  // namespace orvex::storagetool::commands::listing
