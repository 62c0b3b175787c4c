/*
 * Checks the two path functions of share-cp against tables of cases, and one whole batch run with
 * canned HTTP replies. The batch test goes from an encrypted code through listing and download to
 * the counters, the failed report and the file on disk.
 */
#include "storagetool/commands/share/share_cp.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "common/test_support.h"
#include "storagetool/commands/share/share_code.h"
#include "storagetool/commands/transfers/answered_line_test_support.h"

namespace orvex::storagetool::commands::share {
namespace {

// The pairs with and without a final "/" show the difference between the modes: without flat only
// the listing prefix keeps the slash as typed, with flat both spellings give the same result.
TEST(ShareCpTest, RelativeAndListingPrefixes) {
  const struct {
    bool flat;
    std::string prefix, relative, listing;
  } cases[] = {
      {false, "a/b/c", "a/b/", "a/b/c"}, {false, "a/b/c/", "a/b/", "a/b/c/"}, {false, "top", "", "top"},
      {false, "", "", ""},               {true, "a/b/c", "a/b/c/", "a/b/c/"}, {true, "a/b/c/", "a/b/c/", "a/b/c/"},
      {true, "", "", ""},
  };
  for (const auto& c : cases) {
    const RelativePrefix got = getRelativePrefix(c.flat, c.prefix);
    EXPECT_EQ(got.relative, c.relative) << c.prefix << " flat=" << c.flat;
    EXPECT_EQ(got.listing, c.listing) << c.prefix << " flat=" << c.flat;
  }
}

// Covers keys that climb out of "/t" as well as "p/../x", which would resolve to a place inside it
// and is refused all the same.
TEST(ShareCpTest, LocalPathsStayInsideTheTarget) {
  const struct {
    std::string key, relative;
    std::optional<std::string> want;
  } cases[] = {
      {"a/b/c/d.txt", "a/b/", "/t/c/d.txt"},
      {"a/b/cx", "a/b/", "/t/cx"},
      {"a/b/c/d.txt", "a/b/c/", "/t/d.txt"},
      {"p/../../x", "p/", std::nullopt},
      {"p/../x", "", std::nullopt},
      {"../x", "", std::nullopt},
      {"p/..", "p/", std::nullopt},
      {"p/ok..txt", "p/", "/t/ok..txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(localPathInside("/t", c.key, c.relative), c.want) << c.key;
}

// An object of share-cp -r whose download throws (out of memory, say)
// fails that object: counted, in the failed report with the failure's text,
// and the run ends uncompleted; the other object still goes.
TEST(ShareCpTest, ADownloadThatThrowsFailsItsObjectAndTheRun) {
  testing_support::TempDir dir;
  // The batch gets no -key, so the prefix parameter of this URL is what decides the objects to
  // list.
  const std::string url = "https://b.example/?AccessKeyId=ak&Policy=cA%3D%3D&Signature=s&prefix=docs%2F";
  auto code = aesEncryptV2Token(url, "access-88");
  ASSERT_TRUE(code) << code.error().Error();
  transfers::AnsweredLine line;
  auto r = line.run(kShareCp, {"-ac=access-88", "-r", "-f", "-o=" + dir.path() + "/out", *code, dir.path() + "/down"},
                    [](const vltclient::HttpRequest& request) -> vltclient::Result<vltclient::HttpReply> {
                      // Replies are chosen by words in the URL, so the listing request must
                      // contain neither "bad" nor "good" to reach the last reply.
                      if (request.url.find("bad") != std::string::npos) throw std::bad_alloc();
                      if (request.url.find("good") != std::string::npos) return transfers::ReplyOf(200, "y");
                      return transfers::ReplyOf(
                          200, "<ListBucketResult><Name>b</Name><IsTruncated>false</IsTruncated>"
                               "<Contents><Key>docs/bad</Key><Size>1</Size></Contents>"
                               "<Contents><Key>docs/good</Key><Size>1</Size></Contents></ListBucketResult>");
                    });
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, common::ErrKind::Uncompleted);
  EXPECT_EQ(line.test.counters.FailedCount, 1);
  EXPECT_EQ(line.test.counters.SucceedCount, 1);
  const std::string failed = transfers::FailedReportIn(dir.path() + "/out");
  // The target keeps "docs/" because, without flat, the prefix "docs/" has an empty relative
  // prefix and nothing is cut from the key.
  EXPECT_NE(failed.find("1B, https://b.example/docs/bad --> " + dir.path() +
                        "/down/docs/bad, n/a, n/a, n/a, error message [" + std::bad_alloc().what() + "], n/a"),
            std::string::npos)
      << failed;
  EXPECT_EQ(testing_support::ReadFile(dir.path() + "/down/docs/good"), "y");
}

}  // namespace
}  // namespace orvex::storagetool::commands::share
