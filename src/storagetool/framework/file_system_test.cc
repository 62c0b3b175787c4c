/*
 * Runs the disk implementation against a temporary folder, so real files are made, replaced,
 * moved, streamed and removed. The steps of the first test build on each other: the file written
 * in a/b is the one moved, and removing a at the end needs the folder made at the start.
 */
#include "storagetool/framework/file_system.h"

#include <gtest/gtest.h>

#include <iterator>

#include "common/test_support.h"

namespace orvex::storagetool::framework {
namespace {

using testing_support::TempDir;

TEST(DiskFilesTest, WholeFilesFoldersAndNames) {
  TempDir dir;
  FileSystem& disk = DiskFiles();
  const std::string folder = dir / "a/b";
  ASSERT_TRUE(disk.makeFolders(folder));
  EXPECT_TRUE(disk.isFolder(folder));
  const std::string file = folder + "/f.txt";
  EXPECT_FALSE(disk.exists(file));
  ASSERT_TRUE(disk.writeFile(file, "first"));
  // The second text is longer than the first, and the size of 6 checked below is that of "second"
  // alone.
  ASSERT_TRUE(disk.writeFile(file, "second"));
  EXPECT_EQ(disk.readFile(file).value_or(""), "second") << "replaced whole";
  EXPECT_EQ(disk.stat(file)->size, 6);
  EXPECT_FALSE(disk.stat(file)->isFolder);

  // Success alone would not show that nothing happened, so the target is checked too.
  EXPECT_TRUE(disk.rename(dir / "missing", dir / "other")) << "a missing source is no error";
  EXPECT_FALSE(disk.exists(dir / "other"));
  ASSERT_TRUE(disk.rename(file, dir / "moved.txt"));
  EXPECT_FALSE(disk.exists(file));
  EXPECT_FALSE(disk.readFile(file)) << "reading what is not there fails";

  {
    // The inner scope destroys the stream, which flushes and closes the file before it is opened
    // for reading.
    auto out = disk.openForWriting(dir / "streamed");
    ASSERT_TRUE(out);
    **out << "bytes";
  }
  auto in = disk.openForReading(dir / "streamed");
  ASSERT_TRUE(in);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(**in), {}), "bytes");

  ASSERT_TRUE(disk.remove(dir / "a"));
  EXPECT_FALSE(disk.exists(folder)) << "removed with what is below it";
}

// A write into a folder that is not there fails and leaves nothing behind.
TEST(DiskFilesTest, AWriteIntoAMissingFolderFailsAndLeavesNothing) {
  TempDir dir;
  FileSystem& disk = DiskFiles();
  // Neither way of writing may create the parent folder; that is left to makeFolders.
  EXPECT_FALSE(disk.writeFile(dir / "none/f", "x"));
  EXPECT_FALSE(disk.openForWriting(dir / "none/f"));
  EXPECT_FALSE(disk.exists(dir / "none"));
}

}  // namespace
}  // namespace orvex::storagetool::framework
