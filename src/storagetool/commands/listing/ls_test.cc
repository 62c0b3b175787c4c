/*
 * Tests the paging of object listings and the layout of the bucket tables without a network.
 * Replies are written as XML by Page and queued on a FakeSender, which the real client sends
 * through, so the requests it records can be compared with what listObjects was meant to ask. The
 * table tests print into a FakeConsole and compare the whole text, spaces included.
 */
#include "storagetool/commands/listing/ls.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/run_context_test_support.h"
#include "storagetool/framework/config_file.h"
#include "vltclient/fake_sender.h"

namespace orvex::storagetool::commands::listing {
namespace {

using vltclient::FakeReply;

// The fields are filled by position in the tests, so their order matters: prefix, keys, common
// prefixes, truncated, next marker.
struct PageSpec {
  std::string prefix;
  std::vector<std::string> keys, prefixes;
  bool truncated = false;
  std::string next;
};

// Keys go into the XML unescaped and must not contain characters such as & or <. Every object gets
// size 3. An empty next leaves the NextMarker element out altogether, which differs from sending
// an empty one.
std::string Page(const PageSpec& p) {
  std::string xml = "<ListBucketResult><Name>b</Name><Prefix>" + p.prefix + "</Prefix>";
  xml += fmt::format("<IsTruncated>{}</IsTruncated>", p.truncated ? "true" : "false");
  if (!p.next.empty()) xml += "<NextMarker>" + p.next + "</NextMarker>";
  for (const auto& k : p.keys) {
    xml += "<Contents><Key>" + k +
           "</Key><LastModified>2023-01-01T00:00:00.000Z</LastModified><ETag>\"e\"</ETag><Size>3</Size>"
           "<StorageClass>STANDARD</StorageClass></Contents>";
  }
  for (const auto& c : p.prefixes) xml += "<CommonPrefixes><Prefix>" + c + "</Prefix></CommonPrefixes>";
  return xml + "</ListBucketResult>";
}

// Each row gives the remaining count and the unbounded flag, then the expected maxKeys,
// lastAllowed and remaining. 1000 is the edge: it fills one whole page and is already the last,
// while 1500 leaves 500 for another. 0, -1 and the unbounded row all expect maxKeys 0 and no last
// page.
TEST(HandleListLimit, PagesOfAThousandUpToTheLimit) {
  struct Case {
    int64_t remaining;
    bool unbounded;
    PageLimit want;
  } cases[] = {
      {2500, false, {1000, false, 1500}}, {1500, false, {1000, false, 500}}, {500, false, {500, true, 0}},
      {1000, false, {1000, true, 0}},     {0, false, {0, false, 0}},         {-1, false, {0, false, 0}},
      {2500, true, {0, false, 0}},
  };
  for (const auto& c : cases) {
    const PageLimit got = handleListLimit(c.remaining, c.unbounded);
    EXPECT_EQ(got.maxKeys, c.want.maxKeys) << c.remaining;
    EXPECT_EQ(got.lastAllowed, c.want.lastAllowed) << c.remaining;
    EXPECT_EQ(got.remaining, c.want.remaining) << c.remaining;
  }
}

// Gives each test a client that sends through sender_, and an empty listing and counter. Both
// collect over all calls of List within a test, as they are members and not made anew for each
// call.
class ListObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The configuration is shared by the whole process, so TearDown clears it again to keep these
    // keys out of other tests.
    framework::Config().configMap = {{"ak", "AK"}, {"sk", "SK"}};
    sender_ = std::make_shared<vltclient::FakeSender>();
    // With no retries each request is sent once, so the size of sent equals the number of pages
    // asked for. The client and the test share the sender, which lets a test queue replies and
    // read the requests afterwards.
    auto client = vltclient::VltClient::NewWithSender("AK", "SK", "http://127.0.0.1:9",
                                                      {vltclient::WithMaxRetryCount(0)}, sender_);
    // Leaves SetUp on failure, before the line below would read a client that is not there.
    ASSERT_TRUE(client);
    run_.client = std::move(*client);
  }
  void TearDown() override { framework::Config().configMap.clear(); }
  // Lists "dir/" from no marker with `args`.
  vltclient::Result<LevelResult> List(const LsArgs& args, int64_t limit) {
    framework::RunContext ctx = run_.context();
    return listObjects(args, ctx, "b", "dir/", "", limit, listing_, counter_);
  }
  // at() throws for a request that was never sent, so a wrong index fails the test instead of
  // reading past the end.
  std::string Query(size_t i) const { return sender_->sent.at(i).request.url; }
  // What the listing prints (brief form, -d: no total line).
  std::string Printed() {
    // The listing prints to the console of the process, so the text is caught from standard
    // output. The check inside is an EXPECT, since an ASSERT cannot be used in a function that
    // returns a value.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(listing_.print(framework::ProcessConsole(), ""));
    return testing::internal::GetCapturedStdout();
  }

  // Held as a shared pointer because the client keeps the same sender.
  std::shared_ptr<vltclient::FakeSender> sender_;
  // The view is built in a lambda called on the spot, as the listing takes its view when it is
  // constructed. dir is set for printing only; whether a request carries a delimiter depends on
  // the LsArgs each test passes.
  ObjectListing listing_{[] {
    framework::ListingView v;
    v.shortForm = true;
    v.dir = true;
    v.bucket = "b";
    return v;
  }()};
  std::atomic<int64_t> counter_{0};
  framework::fakes::TestRun run_;
};

TEST_F(ListObjectsTest, TruncatedPageWithoutNextMarkerGoesOnAfterItsGreatestEntry) {
  sender_->Push({200, {}, Page({"dir/", {"dir/a", "dir/b"}, {}, true, ""})});
  sender_->Push({200, {}, Page({"dir/", {"dir/c"}, {}, false, ""})});
  auto r = List({}, -1);
  ASSERT_TRUE(r) << r.error().Message();
  ASSERT_EQ(sender_->sent.size(), 2u);
  EXPECT_NE(Query(1).find("marker=dir%2Fb"), std::string::npos) << Query(1);
  EXPECT_EQ(listing_.fileCount(), 3u);
  EXPECT_EQ(counter_.load(), 3);
}

// The first "m" moves on from the empty starting marker; the second repeats it and must be
// refused. Two requests show that the loop stops on the first repeat, without a third attempt.
TEST_F(ListObjectsTest, PageThatDoesNotMoveOnIsAnErrorNotALoop) {
  sender_->Push({200, {}, Page({"dir/", {"dir/a"}, {}, true, "m"})});
  sender_->Push({200, {}, Page({"dir/", {"dir/a"}, {}, true, "m"})});
  auto r = List({}, -1);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Message(), "the listing of bucket [b] did not move on after marker [m]");
  EXPECT_EQ(sender_->sent.size(), 2u);
}

// Walking "dir/" again from within itself would never end, so the second request has to be for
// "dir/sub/". The limit of 1000 plays no part, as -fs lists without one.
TEST_F(ListObjectsTest, FileSystemWalkSkipsTheListedPrefixAmongItsCommonPrefixes) {
  // The service repeats the listed folder as a common prefix of itself.
  sender_->Push({200, {}, Page({"dir/", {"dir/a"}, {"dir/", "dir/sub/"}, false, ""})});
  sender_->Push({200, {}, Page({"dir/sub/", {"dir/sub/x"}, {}, false, ""})});
  auto r = List({.posix = true}, 1000);
  ASSERT_TRUE(r) << r.error().Message();
  ASSERT_EQ(sender_->sent.size(), 2u);
  EXPECT_NE(Query(1).find("prefix=dir%2Fsub%2F"), std::string::npos) << Query(1);
  // The repeated "dir/" still appears in the folder list, though it is neither walked again nor
  // counted.
  EXPECT_EQ(Printed(), "Folder list:\nvlt://b/dir/\nvlt://b/dir/sub/\n\nObject list:\nvlt://b/dir/a\nvlt://b/dir/sub/x\n\n"
                       "Folder number: 2\nFile number: 2\n");
  EXPECT_EQ(listing_.fileCount(), 2u);
  // The repeated prefix is not counted.
  EXPECT_EQ(counter_.load(), 3);
}

// A limit of 1 makes the first page the last allowed one. The page is truncated, so its marker
// must come back to the caller, and no second request may follow.
TEST_F(ListObjectsTest, LimitStopsAtTheLastAllowedPageWithItsMarker) {
  sender_->Push({200, {}, Page({"dir/", {"dir/a"}, {}, true, "dir/a"})});
  auto r = List({}, 1);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->nextMarker, "dir/a");
  EXPECT_NE(Query(0).find("max-keys=1"), std::string::npos) << Query(0);
  EXPECT_EQ(sender_->sent.size(), 1u);
}

// "dir/f/" arrives three times: as an object key, as a common prefix, and as a common prefix of
// the next page. It must be printed once, as a folder, and stay out of the file count, which
// leaves "dir/a" as the one file.
TEST_F(ListObjectsTest, FoldersStayUniqueAcrossPages) {
  sender_->Push({200, {}, Page({"dir/", {"dir/f/", "dir/a"}, {"dir/f/"}, true, "dir/f/"})});
  sender_->Push({200, {}, Page({"dir/", {}, {"dir/f/", "dir/g/"}, false, ""})});
  auto r = List({.dir = true}, -1);
  ASSERT_TRUE(r);
  EXPECT_EQ(Printed(), "Folder list:\nvlt://b/dir/f/\nvlt://b/dir/g/\n\nObject list:\nvlt://b/dir/a\n\n"
                       "Folder number: 2\nFile number: 1\n");
  EXPECT_EQ(listing_.fileCount(), 1u);
  EXPECT_NE(Query(0).find("delimiter=%2F"), std::string::npos) << Query(0);
}

// The first URL has 8 characters and shares its row with the other columns; the second has 30,
// past the limit of 24, and gets its own line with an empty first cell below. The first bucket
// also has no type and must show as OBJECT.
TEST(BucketTables, LongUrlsGoOnALineOfTheirOwn) {
  vltclient::Bucket shortOne{"b1", {}, "r1", ""};
  vltclient::Bucket longOne{"a-bucket-name-of-twenty-", {}, "r2", "POSIX"};
  framework::fakes::FakeConsole console;
  printListBucketsResult(console, {shortOne, longOne}, "");
  EXPECT_EQ(console.out,
            "Bucket                   CreationDate             Location       BucketType     \n"
            "vlt://b1                 1970-01-01T00:00:00Z     r1             OBJECT         \n\n"
            "vlt://a-bucket-name-of-twenty-\n"
            "                         1970-01-01T00:00:00Z     r2             POSIX          \n\n");
}

// "bb" is missing from the map, as it would be after a failed query, and its cell must be blank
// with the columns still aligned. The format "default" selects the layout with the bucket last.
TEST(BucketTables, StorageClassTableLeavesAFailedQueryEmpty) {
  vltclient::Bucket a{"ba", {}, "r", ""}, b{"bb", {}, "r", ""};
  framework::fakes::FakeConsole console;
  printListBucketsResultWithSC(console, {a, b}, "default", {{"ba", "warm"}});
  EXPECT_EQ(console.out,
            "CreationDate             Location            BucketType     StorageClass   Bucket              \n"
            "1970-01-01T00:00:00Z     r                   OBJECT         warm           vlt://ba            \n\n"
            "1970-01-01T00:00:00Z     r                   OBJECT                        vlt://bb            \n\n");
}

}  // namespace
}  // namespace orvex::storagetool::commands::listing
