/*
 * Checks how an object key becomes a local path, without a server or a file system: the paths
 * under "/D" are only computed and compared as text. getRelativePrefix first decides which part of
 * a key is cut off, and localPathForKey then joins the rest to the folder or refuses the key.
 * Tables of cases pin the refusals, and separate tests cover the folder's spelling, the
 * empty-segment setting and folder keys that hold bytes.
 */
#include "storagetool/transfer/folder_download.h"
#include "storagetool/transfer/listing.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace orvex::storagetool::transfer {
namespace {

// An empty prefix stays empty even with flat set: adding "/" there would list and cut a leading
// slash that ordinary keys lack. Without flat, a trailing "/" doesn't count as the last separator,
// so "photos/2024/" is cut at "photos/" and the files keep their "2024/" folder.
TEST(FolderDownloadPaths, RelativePrefix) {
  struct Case {
    bool flat;
    const char* prefix;
    const char* strip;
    const char* listing;
  } cases[] = {
      {false, "photos/2024/", "photos/", "photos/2024/"},
      {false, "photos/2024", "photos/", "photos/2024"},
      {true, "photos/2024/", "photos/2024/", "photos/2024/"},
      {true, "photos/2024", "photos/2024/", "photos/2024/"},
      {false, "", "", ""},
      {true, "", "", ""},
      {false, "top", "", "top"},
  };
  for (const Case& c : cases) {
    RelativePrefix rp = getRelativePrefix(c.flat, c.prefix);
    EXPECT_EQ(rp.strip, c.strip) << c.prefix << " flat " << c.flat;
    EXPECT_EQ(rp.listing, c.listing) << c.prefix << " flat " << c.flat;
  }
}

TEST(FolderDownloadPaths, KeysStayInsideTheFolder) {
  struct Case {
    const char* strip;
    const char* key;
    const char* path;  // empty: refused
  } cases[] = {
      {"photos/", "photos/2024/a.jpg", "/D/2024/a.jpg"},
      {"photos/2024/", "photos/2024/a.jpg", "/D/a.jpg"},
      {"photos/2024/", "photos/2024/", "/D"},  // the folder object of the prefix itself
      {"", "a/b.txt", "/D/a/b.txt"},
      {"", "a\\b.txt", "/D/a\\b.txt"},        // an ordinary character here
      {"", "../x", ""},
      {"", "/abs", ""},
      {"", "a/../../b", ""},
      {"", "a/../b", ""},
      {"p/", "p/.", ""},                       // would be the folder itself
      {"", "p/./q", ""},
      {"", "a//b", ""},
      {"", "a/ /b", ""},
      {"", "..", ""},
      {"", "x/", "/D/x"},
  };
  for (const Case& c : cases) {
    // The listed size is 0, so a folder key such as "x/" can't be refused for its bytes and the
    // table tests the path rules alone.
    auto got = localPathForKey(TransferSettings{}, "/D", c.strip, "b", c.key, 0);
    if (*c.path == '\0') {
      ASSERT_FALSE(got) << c.key << " -> " << *got;
      EXPECT_EQ(got.error().message, fmt::format("Cannot download the specified key [{}] in the bucket [b]", c.key));
    } else {
      ASSERT_TRUE(got) << c.key;
      EXPECT_EQ(*got, c.path) << c.key;
    }
  }
}

// The folder as the user typed it: its path is cleaned before a key's is joined to it.
TEST(FolderDownloadPaths, AFolderNotInNormalFormGivesTheSamePaths) {
  // The five spellings clean to "/D", so each must give the same joined paths and still refuse a
  // climbing key.
  for (const char* folder : {"/D", "/D/", "/D/.", "/X/../D", "//D"}) {
    const struct {
      std::string strip, key, path;
    } cases[] = {
        {"", "a/b.txt", "/D/a/b.txt"},
        {"", "x/", "/D/x"},
        {"p/", "p/", "/D"},
        {"", "../x", ""},
    };
    for (const auto& c : cases) {
      auto got = localPathForKey(TransferSettings{}, folder, c.strip, "b", c.key, 0);
      // A refusal is folded into an empty string to compare it with the table's empty path.
      EXPECT_EQ(got ? *got : "", c.path) << folder << " + " << c.key;
    }
  }
}

TEST(FolderDownloadPaths, EmptyFolderSegmentsPassOnlyWhenTheCheckIsSkipped) {
  TransferSettings skipping;
  skipping.skipCheckEmptyFolder = true;
  auto joined = localPathForKey(skipping, "/D", "", "b", "a//b", 0);
  // With the check skipped, the empty segment in this key is allowed, which leaves ".." as the
  // reason for the refusal.
  auto climbing = localPathForKey(skipping, "/D", "", "b", "a//../../b", 0);
  ASSERT_TRUE(joined);
  EXPECT_EQ(*joined, "/D/a/b");
  EXPECT_FALSE(climbing);  // ".." is refused whatever the setting
  EXPECT_FALSE(localPathForKey(TransferSettings{}, "/D", "", "b", "a//b", 0));
}

TEST(FolderDownloadPaths, AFolderKeyThatHoldsBytesHasNoLocalPath) {
  auto holding = localPathForKey(TransferSettings{}, "/D", "", "b", "notes/", 34);
  ASSERT_FALSE(holding);
  EXPECT_EQ(holding.error().message,
            "Cannot download the specified key [notes/] in the bucket [b], a folder key that holds [34] bytes");
  EXPECT_TRUE(localPathForKey(TransferSettings{}, "/D", "", "b", "notes/", 0));
  // Without the trailing "/" the key names a file, so the same 34 bytes are ordinary content.
  EXPECT_TRUE(localPathForKey(TransferSettings{}, "/D", "", "b", "notes", 34));
}

}  // namespace
}  // namespace orvex::storagetool::transfer
