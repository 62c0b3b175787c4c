/*
 * Runs the folder scan against a client with scripted replies and checks what it asked for as well
 * as what it found. Page builds the listing replies, ScriptedClient queues them on a FakeSender,
 * and the sender keeps the requests it got. Each table row then compares the keys handed to the
 * visitor, the marker of each request in order, and whether the scan failed.
 */
#include "storagetool/commands/transfers/scan_vlt_dir.h"

#include <gtest/gtest.h>

#include "storagetool/commands/transfers/scripted_client_test_support.h"

namespace orvex::storagetool::commands::transfers {

namespace {

using vltclient::FakeReply;

// One listing page: keys, sub-folders, and whether more follow.
FakeReply Page(const std::vector<std::string>& keys, const std::vector<std::string>& folders, bool truncated,
               const std::string& next = "") {
  std::string xml = "<ListBucketResult><Name>b</Name>";
  xml += std::string("<IsTruncated>") + (truncated ? "true" : "false") + "</IsTruncated>";
  // Without a next marker the element is left out, so the scan has to go on from the last key:
  // after d/a and d/b the second request is expected to carry d%2Fb.
  if (!next.empty()) xml += "<NextMarker>" + next + "</NextMarker>";
  for (const auto& k : keys) {
    xml += "<Contents><Key>" + k + "</Key><LastModified>2023-01-01T00:00:00.000Z</LastModified><Size>1</Size></Contents>";
  }
  for (const auto& f : folders) xml += "<CommonPrefixes><Prefix>" + f + "</Prefix></CommonPrefixes>";
  return {200, {}, xml + "</ListBucketResult>"};
}

const FakeReply kDenied{403, {}, "<Error><Code>AccessDenied</Code><Message>denied</Message></Error>"};

// The marker and prefix a listing request asked for.
std::string Query(const vltclient::FakeSender::Sent& s, const std::string& name) {
  const std::string& url = s.request.url;
  const auto at = url.find(name + "=");
  if (at == std::string::npos) return "";
  const auto from = at + name.size() + 1;
  // The value stays percent-encoded, so expected markers read d%2Fa and not d/a. When no &
  // follows, find gives npos and substr cuts the huge length at the end of the url.
  return url.substr(from, url.find('&', from) - from);
}

TEST(ScanVltDirTest, PagesFollowTheirLastEntryAndSubFoldersComeAfterTheirPage) {
  const struct {
    const char* name;
    bool byFolder;
    std::vector<FakeReply> replies;
    size_t stopAfter;  // 0: never stop
    std::vector<std::string> visited, markers;
    bool fails;
  } cases[] = {
      {"next marker", false, {Page({"d/a"}, {}, true, "d/a"), Page({"d/b"}, {}, false)}, 0, {"d/a", "d/b"},
       {"", "d%2Fa"}, false},
      {"no next marker: after the last key", false, {Page({"d/a", "d/b"}, {}, true), Page({"d/c"}, {}, false)}, 0,
       {"d/a", "d/b", "d/c"}, {"", "d%2Fb"}, false},
      // The same first page would come again.
      {"truncated and empty: the listing fails", false, {Page({}, {}, true)}, 0, {}, {""}, true},
      {"by folder", true, {Page({"d/a"}, {"d/s/"}, false), Page({"d/s/x"}, {}, false)}, 0, {"d/a", "d/s/x"},
       {"", ""}, false},
      {"a stop ends the listing", false, {Page({"d/a", "d/b"}, {}, true)}, 1, {"d/a"}, {""}, false},
      {"a failed page after one listed", false, {Page({"d/a"}, {}, true, "d/a"), kDenied}, 0, {"d/a"},
       {"", "d%2Fa"}, true},
      {"a failed sub-folder", true, {Page({"d/a"}, {"d/s/"}, false), kDenied}, 0, {"d/a"}, {"", ""}, true},
  };
  for (const auto& c : cases) {
    auto sender = std::make_shared<vltclient::FakeSender>();
    auto client = ScriptedClient(sender, c.replies);
    std::vector<std::string> visited;
    const ScanListing listing{"b", "d/", "move", "", c.byFolder};
    auto scanned = scanVltDirAndDoAction2(
        *client, listing, "d/",
        [&](const vltclient::Content& e) {
          visited.push_back(e.Key);
          // False ends the scan. With stopAfter 1 the first key makes the size 1, and 1 < 1 is
          // false, so d/b is not visited although the page holds it.
          return c.stopAfter == 0 || visited.size() < c.stopAfter;
        },
        [] { return false; });
    EXPECT_EQ(!scanned, c.fails) << c.name;
    EXPECT_EQ(visited, c.visited) << c.name;
    std::vector<std::string> markers;
    // One marker is taken per request, so the comparison also fixes how many requests went out. A
    // sub-folder is a listing of its own and starts with an empty marker again.
    for (const auto& s : sender->sent) {
      markers.push_back(Query(s, "marker"));
      for (const auto& [name, values] : s.request.headers) {
        EXPECT_EQ(name.find("request-payer"), std::string::npos) << c.name << ": " << name;
      }
    }
    EXPECT_EQ(markers, c.markers) << c.name;
  }
}

// The last argument answers true from the start, so the scan must end before its first request.
// That counts as success, and the queued page stays unused.
TEST(ScanVltDirTest, AnAbortedRunAsksForNoPage) {
  auto sender = std::make_shared<vltclient::FakeSender>();
  auto client = ScriptedClient(sender, {Page({"d/a"}, {}, false)});
  int visits = 0;
  auto scanned = scanVltDirAndDoAction2(
      *client, {"b", "d/", "move", "", false}, "d/", [&](const vltclient::Content&) { return ++visits > 0; },
      [] { return true; });
  EXPECT_TRUE(scanned);
  EXPECT_EQ(visits, 0);
  EXPECT_TRUE(sender->sent.empty());
}

}  // namespace
}  // namespace orvex::storagetool::commands::transfers
