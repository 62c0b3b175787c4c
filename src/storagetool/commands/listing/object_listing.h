// What an object listing keeps across its pages: each page is rendered as
// it arrives into spools, and only the counts and the total size stay in
// memory, so a listing's memory does not grow with the bucket.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "storagetool/framework/listing_output.h"
#include "storagetool/commands/listing/line_spool.h"
#include "vltclient/model_object.h"

namespace orvex::storagetool::commands::listing {

class ObjectListing {
 public:
  // `view` gives the layout (-s, -d, -format, bucket, prefix, -bf); its
  // folder and object lists are not used.
  explicit ObjectListing(framework::ListingView view);

  // A listing level (one prefix) begins or ends; -fs nests them. A folder
  // is listed once although a level names it beside its parent's page, and
  // a page may repeat the one before.
  void enterLevel();
  void leaveLevel();
  // Adds a page of the current level: its common prefixes, then its folder
  // objects, as folders not yet seen; the other objects as files.
  void addPage(const vltclient::ListObjectsOutput& page);

  size_t folderCount() const { return folders_; }
  size_t fileCount() const { return files_; }
  // Prints the folder list, the object list and the closing lines with
  // `nextMarker`. Error: the spools' failure, before anything is printed.
  common::Result<> print(framework::Console& console, const std::string& nextMarker);

 private:
  struct Level {
    std::unordered_set<std::string> previous, current;
  };
  bool firstSight(const std::string& folder);

  framework::ListingView view_;
  std::vector<Level> levels_;
  LineSpool folderLines_, fileLines_;
  size_t folders_ = 0, files_ = 0;
  int64_t sum_ = 0;
};

}  // namespace orvex::storagetool::commands::listing
