/*
 * Checks the lifecycle document by comparing its whole text, so element order and escaping count
 * as much as the values. The helpers build a rule with a fixed ID and status, convert it without a
 * digest and wrap the expected inner part in the same outer elements. The tests cover the prefix
 * and filter forms, the actions, the fallback order of the expiration and the choice of digest.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "vltclient/digest.h"
#include "vltclient/xml_bodies.h"

namespace orvex::vltclient {
namespace {

using namespace std::chrono;

// A wall-clock time at UTC+8.
TimePoint atPlus8(int y, unsigned m, unsigned d, int hour) {
  // Hour 3 on 5 March becomes 19:00 UTC on 4 March, while hour 15 becomes 07:00 UTC on 5 March.
  // Early hours thus show whether the day is taken in UTC.
  return sys_days(year(y) / month(m) / day(d)) + hours(hour) - hours(8);
}

// The ID and status set here must match the "r1" in wrap and the "Enabled" in the expected texts.
LifecycleRule rule(std::string prefix, LifecycleFilter filter) {
  LifecycleRule r;
  r.ID = "r1";
  r.Prefix = std::move(prefix);
  r.Status = "Enabled";
  r.Filter = std::move(filter);
  return r;
}

std::string doc(const LifecycleRule& r, bool isVlt) {
  return ConvertLifecycleConfigurationToXml(BucketLifecycleConfiguration{{r}}, false, isVlt, false).data;
}

std::string wrap(const std::string& inner) {
  return "<LifecycleConfiguration><Rule><ID>r1</ID>" + inner + "</Rule></LifecycleConfiguration>";
}

// The native cases differ from the S3 ones in keeping And around a single condition. The carriage
// return must come out as a character reference, since an XML parser turns a bare one into a line
// feed.
TEST(LifecycleDocument, WritesPrefixAndFilterInTheFormTheRuleNeeds) {
  struct Case {
    const char* name;
    LifecycleRule r;
    bool isVlt;
    std::string want;
  } cases[] = {
      {"neither prefix nor filter", rule("", {}), false, wrap("<Prefix></Prefix><Status>Enabled</Status>")},
      {"prefix with CR", rule("logs\r/", {}), false, wrap("<Prefix>logs&#xD;/</Prefix><Status>Enabled</Status>")},
      {"filter prefix alone, S3", rule("", {"docs/", {}}), false,
       wrap("<Filter><Prefix>docs/</Prefix></Filter><Status>Enabled</Status>")},
      {"filter tag alone, S3", rule("", {"", {{"k", "v"}}}), false,
       wrap("<Filter><Tag><Key>k</Key><Value>v</Value></Tag></Filter><Status>Enabled</Status>")},
      {"filter prefix and tag, S3", rule("", {"a&b", {{"k", "v"}}}), false,
       wrap("<Filter><And><Prefix>a&amp;b</Prefix><Tag><Key>k</Key><Value>v</Value></Tag></And></Filter>"
            "<Status>Enabled</Status>")},
      {"two tags, S3", rule("", {"", {{"k", "v"}, {"k2", "v2"}}}), false,
       wrap("<Filter><And><Tag><Key>k</Key><Value>v</Value></Tag><Tag><Key>k2</Key><Value>v2</Value></Tag></And>"
            "</Filter><Status>Enabled</Status>")},
      {"filter prefix alone, native", rule("", {"docs/", {}}), true,
       wrap("<Filter><And><Prefix>docs/</Prefix></And></Filter><Status>Enabled</Status>")},
      {"rule prefix and a tag filter", rule("logs/", {"", {{"k", "v"}}}), true,
       wrap("<Prefix>logs/</Prefix><Filter><And><Tag><Key>k</Key><Value>v</Value></Tag></And></Filter>"
            "<Status>Enabled</Status>")},
  };
  // The case name is printed on a mismatch, and EXPECT lets the remaining cases run.
  for (const Case& c : cases) EXPECT_EQ(doc(c.r, c.isVlt), c.want) << c.name;
}

TEST(LifecycleDocument, WritesActionsWithDaysBeforeDatesAndDialectClasses) {
  LifecycleRule r = rule("p", {});
  // The four entries cover a date that keeps its day in UTC, a date that falls back to 4 March, an
  // entry with neither days nor date that must vanish, and one with both, where the 30 days win.
  r.Transitions = {{atPlus8(2024, 3, 5, 15), 0, "WARM"}, {atPlus8(2024, 3, 5, 3), 0, "COLD"}, {TimePoint{}, 0, "X"},
                   {atPlus8(2024, 3, 5, 3), 30, "DEEP_ARCHIVE"}};
  // The date must not appear, because 60 days are set as well.
  r.Expiration = {atPlus8(2024, 1, 1, 12), 60, ""};
  // The first entry has 0 days and must be left out.
  r.NoncurrentVersionTransitions = {{0, "WARM"}, {10, "WARM"}};
  r.NoncurrentVersionExpiration.NoncurrentDays = 20;
  r.AbortIncompleteMultipartUpload.DaysAfterInitiation = 7;
  // %W and %C mark the class names that differ between the dialects; DEEP_ARCHIVE is written out
  // because it is the same in both.
  const std::string actions =
      "<Prefix>p</Prefix><Status>Enabled</Status>"
      "<Transition><Date>2024-03-05T00:00:00Z</Date><StorageClass>%W</StorageClass></Transition>"
      "<Transition><Date>2024-03-04T00:00:00Z</Date><StorageClass>%C</StorageClass></Transition>"
      "<Transition><Days>30</Days><StorageClass>DEEP_ARCHIVE</StorageClass></Transition>"
      "<Expiration><Days>60</Days></Expiration>"
      "<NoncurrentVersionTransition><NoncurrentDays>10</NoncurrentDays><StorageClass>%W</StorageClass>"
      "</NoncurrentVersionTransition>"
      "<NoncurrentVersionExpiration><NoncurrentDays>20</NoncurrentDays></NoncurrentVersionExpiration>"
      "<AbortIncompleteMultipartUpload><DaysAfterInitiation>7</DaysAfterInitiation></AbortIncompleteMultipartUpload>";
  auto fill = [&](const char* warm, const char* cold) {
    std::string s = actions;
    for (auto [from, to] : {std::pair{"%W", warm}, std::pair{"%C", cold}}) {
      // %W occurs twice, so the search repeats until none is left. It ends because no replacement
      // contains a marker; the 2 is the marker's length.
      for (size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, 2, to);
    }
    return wrap(s);
  };
  // The same rule is converted for both dialects: S3 renames WARM and COLD, the native one keeps
  // them.
  EXPECT_EQ(doc(r, false), fill("STANDARD_IA", "GLACIER"));
  EXPECT_EQ(doc(r, true), fill("WARM", "COLD"));
}

TEST(LifecycleDocument, ExpirationFallsBackToDateThenDeleteMarker) {
  LifecycleRule byDate = rule("p", {});
  byDate.Expiration.Date = atPlus8(2024, 6, 1, 9);
  LifecycleRule byMarker = rule("p", {});
  byMarker.Expiration.ExpiredObjectDeleteMarker = "true";
  EXPECT_EQ(doc(byDate, false),
            wrap("<Prefix>p</Prefix><Status>Enabled</Status><Expiration><Date>2024-06-01T00:00:00Z</Date></Expiration>"));
  EXPECT_EQ(doc(byMarker, false), wrap("<Prefix>p</Prefix><Status>Enabled</Status><Expiration>"
                                       "<ExpiredObjectDeleteMarker>true</ExpiredObjectDeleteMarker></Expiration>"));
}

TEST(LifecycleDocument, DigestFollowsTheFlag) {
  BucketLifecycleConfiguration c{{rule("p", {})}};
  XmlBody md5 = ConvertLifecycleConfigurationToXml(c, true, false, false);
  XmlBody sha = ConvertLifecycleConfigurationToXml(c, true, false, true);
  // The expected digest is computed from the returned data itself, which ties the two fields
  // together.
  EXPECT_EQ(md5.digest, Base64Md5(md5.data));
  EXPECT_EQ(sha.digest, Base64Sha256(sha.data));
}

}  // namespace
}  // namespace orvex::vltclient
