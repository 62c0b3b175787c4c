/*
 * Builds filters from a command's options and checks that the same name and time are judged
 * differently as a stored object, a local file and a local folder.
 */
#include "storagetool/transfer/folder_filters.h"

#include <gtest/gtest.h>

#include "storagetool/command/recursive_command.h"

namespace orvex::storagetool::transfer {
namespace {

TEST(FolderFilters, FoldersPassByNameOnlyWithMatchFolder) {
  command::RecursiveCommand cmd("cp", {"cloud_url"}, "copy", false);
  cmd.includes = {"*.txt"};
  cmd.timeRange = "20230101000000-*";
  ASSERT_TRUE(cmd.checkInclude() && cmd.checkExclude() && cmd.checkTimeRange());
  // In UTC these fall in November 2023 and September 2020, either side of the range's start on 1
  // January 2023.
  const int64_t newer = 1700000000, older = 1600000000;
  struct Case {
    bool matchFolder;
    const char* name;
    int64_t time;
    bool object, localFile, localFolder;
  } cases[] = {
      {false, "a/b.txt", newer, true, true, true},
      {false, "a/b.txt", older, false, false, false},
      {false, "a/", newer, true, false, true},
      // A folder object is taken whatever its time; a local folder is not.
      {false, "a/", older, true, false, false},
      {true, "a/", newer, false, false, false},
      {true, "d.txt", newer, true, true, true},
      {false, "d.log", newer, false, false, true},
  };
  for (const Case& c : cases) {
    cmd.matchFolder = c.matchFolder;
    // The filters are built anew for each case, after the command's matchFolder is set, so that
    // they carry the case's value.
    FolderFilters filters = filtersOf(cmd);
    EXPECT_EQ(filters.takesObject(c.name, c.time), c.object) << c.name << " mf " << c.matchFolder;
    EXPECT_EQ(filters.takesLocal(c.name, c.time, false), c.localFile) << c.name;
    // The same name is judged again as a folder: "d.log" then passes because its name isn't tested
    // without -mf.
    EXPECT_EQ(filters.takesLocal(c.name, c.time, true), c.localFolder) << c.name << " mf " << c.matchFolder;
  }
}

}  // namespace
}  // namespace orvex::storagetool::transfer
