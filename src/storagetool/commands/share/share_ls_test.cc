/*
 * Checks the listing URL, the page sizes and the query lookup behind share-ls as plain function
 * calls, with no server. kSigned feeds the URL table and the first lookup; the page table calls
 * pageSize until it reports the last page or three pages are out.
 */
#include "storagetool/commands/share/share_ls.h"

#include <gtest/gtest.h>

#include <vector>

#include "storagetool/commands/share/share_command.h"

namespace orvex::storagetool::commands::share {
namespace {

const std::string kSigned =
    "http://127.0.0.1:9000/bkt?prefix=docs%2F&AccessKeyId=AK&Policy=eyJ%2B&Signature=s%2Fig%3D";

// The signed URL's own prefix is dropped, the other parameters keep their escapes, and "docs" and
// "docs/" give the same folder prefix.
TEST(ShareLsTest, ListingUrlCarriesSignatureDelimiterAndPrefix) {
  const std::string base = "http://127.0.0.1:9000/bkt/?AccessKeyId=AK&Policy=eyJ%2B&Signature=s%2Fig%3D&";
  const struct {
    bool dir;
    std::string prefix, want;
  } cases[] = {
      {false, "", base},
      {false, "docs/a b", base + "prefix=docs%2Fa+b&"},
      {true, "docs", base + "delimiter=/&prefix=docs%2F&"},
      {true, "docs/", base + "delimiter=/&prefix=docs%2F&"},
      {true, "", base + "delimiter=/&"},
  };
  for (const auto& c : cases) EXPECT_EQ(constructListObjectsUrl(kSigned, c.dir, c.prefix), c.want) << c.prefix;
}

TEST(ShareLsTest, PagesFollowTheLimit) {
  const struct {
    int64_t limit;
    std::vector<int64_t> pages;  // until the page marked last; unlimited runs show three
  } cases[] = {{2500, {1000, 1000, 500}}, {1000, {1000}}, {1, {1}}, {0, {1000, 1000, 1000}}, {-1, {1000, 1000, 1000}}};
  for (const auto& c : cases) {
    // pageSize carries its state in `remaining` between calls: 2500 gives 1000, 1000, then 500
    // with `last` set.
    int64_t remaining = c.limit;
    std::vector<int64_t> got;
    bool last = false;
    while (!last && got.size() < 3) got.push_back(pageSize(remaining, last));
    EXPECT_EQ(got, c.pages) << c.limit;
  }
}

TEST(ShareLsTest, AuthorizedPrefixIsTheFirstPrefixParameter) {
  EXPECT_EQ(queryValue(kSigned, "prefix"), "docs/");
  EXPECT_EQ(queryValue("http://h/b?prefix=a%20b&prefix=c", "prefix"), "a b");
  EXPECT_EQ(queryValue("http://h/b?AccessKeyId=x", "prefix"), "");
  EXPECT_EQ(queryValue("http://h/b", "prefix"), "");
}

}  // namespace
}  // namespace orvex::storagetool::commands::share
