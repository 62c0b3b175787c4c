#include "storagetool/framework/listing_output.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "storagetool/framework/config_file.h"
#include "storagetool/framework/features/feature_config.h"
#include "storagetool/framework/run_context_test_support.h"
#include "storagetool/framework/value_maps.h"

namespace orvex::storagetool::framework {
namespace {

std::string Capture(const ListingView& v) {
  fakes::FakeConsole console;
  printListObjectsResult(console, v);
  return console.out;
}

vltclient::Content Object(std::string key, int64_t size, std::string sc) {
  vltclient::Content c;
  c.Key = std::move(key);
  c.Size = size;
  c.StorageClass = std::move(sc);
  c.ETag = "\"e\"";
  c.LastModified = vltclient::TimePoint(std::chrono::seconds(1672531200));
  return c;
}

TEST(ListingOutputTest, EmptyListingAndMarker) {
  ListingView v;
  v.bucket = "b";
  v.bytesFormat = "raw";
  EXPECT_EQ(Capture(v), "Total size of bucket: 0B\nFolder number: 0\nFile number: 0\n");
  v.nextMarker = "k9";
  EXPECT_EQ(Capture(v), "Next marker: k9\nFolder number: 0\nFile number: 0\n");
  v.nextMarker.clear();
  v.dir = true;
  EXPECT_EQ(Capture(v), "Folder number: 0\nFile number: 0\n");
}

TEST(ListingOutputTest, TableRowsAndLongCells) {
  ListingView v;
  v.bucket = "b";
  v.prefix = "p/";
  v.bytesFormat = "raw";
  v.folders = {"p/sub/"};
  v.objects = {Object("p/a.txt", 12345678, ""), Object("p/ü.txt", 5, "GLACIER"), Object("p/big", 123456789, "WARM")};
  const std::string out = Capture(v);
  EXPECT_NE(out.find("Folder list:\nvlt://b/p/sub/\n\nObject list:\n"), std::string::npos) << out;
  EXPECT_NE(out.find(fmt::format("{:<50}{:<30}{:<10}{:<20}{:<20}\n", "vlt://b/p/a.txt", "2023-01-01T00:00:00Z",
                                 "12345678B", "standard", "\"e\"")),
            std::string::npos)
      << out;
  // A key that is not plain ASCII goes on its own line; the row's first column stays empty.
  EXPECT_NE(out.find("vlt://b/p/ü.txt\n" + fmt::format("{:<50}{:<30}{:<10}{:<20}{:<20}\n", "", "2023-01-01T00:00:00Z",
                                                         "5B", "cold", "\"e\"")),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(fmt::format("vlt://b/p/big\n{:<80}123456789B\n", "")), std::string::npos) << out;
  EXPECT_NE(out.find("Total size of prefix [p/]: 135802472B\nFolder number: 1\nFile number: 3\n"), std::string::npos)
      << out;
}

// No -bf: the run's humanReadableFormat decides; a typed -bf wins over it.
TEST(ListingOutputTest, SizesFollowTheFormatOrTheRunsSetting) {
  struct {
    const char* bytesFormat;
    bool humanReadable;
    const char* size;
  } cases[] = {{"", false, "1536B"}, {"", true, "1.50KB"}, {"raw", true, "1536B"}, {"human-readable", false, "1.50KB"}};
  for (const auto& c : cases) {
    fakes::FakeConsole console;
    printResultWithDu(console, 1536, "p/", c.bytesFormat, c.humanReadable);
    EXPECT_EQ(console.out, fmt::format("Remove the -du parameter to view more information\n"
                                       "[DU] Total prefix [p/] size: {}\n",
                                       c.size))
        << c.bytesFormat << " " << c.humanReadable;
    ListingView v;
    v.bucket = "b";
    v.bytesFormat = c.bytesFormat;
    v.objects = {Object("k", 1536, "")};
    v.shortForm = true;
    v.humanReadable = c.humanReadable;
    EXPECT_NE(Capture(v).find(fmt::format("Total size of bucket: {}\n", c.size)), std::string::npos);
  }
}

TEST(ListingOutputTest, ListingTimeOfEveryFourDigitYear) {
  using namespace std::chrono;
  struct Case {
    vltclient::TimePoint t;
    const char* want;
  } cases[] = {
      {sys_days(year(1) / 1 / 1), "0001-01-01T00:00:00Z"},
      {sys_days(year(1677) / 9 / 21) + minutes(12) + seconds(43), "1677-09-21T00:12:43Z"},
      {vltclient::TimePoint(milliseconds(-500)), "1969-12-31T23:59:59Z"},
      {vltclient::TimePoint{}, "1970-01-01T00:00:00Z"},
      {sys_days(year(2262) / 4 / 12) + hours(1), "2262-04-12T01:00:00Z"},
      {sys_days(year(9999) / 12 / 31) + hours(23) + minutes(59) + seconds(59) + microseconds(999999),
       "9999-12-31T23:59:59Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(ListingTime(c.t), c.want) << c.want;
}

// A typed value maps to the service's; an empty one is the option not
// given; an unknown one is refused with the tool's line.
TEST(ValueMapsTest, LookupsMapOrRefuseWithTheirLine) {
  // No cloud's features selected: the storage classes are the built-in list
  // (another test of this binary may have published some).
  features::Publish(features::FeatureConfig{});
  using Lookup = common::Result<std::string> (*)(std::string_view);
  struct {
    Lookup lookup;
    const char* typed;
    const char* want;  // the value, or the refusal's line
  } cases[] = {
      {BucketAclOf, "", ""},
      {BucketAclOf, "public-read", "public-read"},
      {BucketAclOf, "bucket-owner-full-control",
       "Error: Invalid acl [bucket-owner-full-control], possible values are:[private|public-read|public-read-write]"},
      {ObjectAclOf, "bucket-owner-full-control", "bucket-owner-full-control"},
      {ObjectAclOf, "x",
       "Error: Invalid acl [x], possible values are:[private|public-read|public-read-write|bucket-owner-full-control]"},
      {StorageClassOf, "warm", "WARM"},
      {StorageClassOf, "STANDARD", "Error: Invalid sc [STANDARD], possible values are:[standard|warm|cold]"},
      {AvailableZoneOf, "multi-az", "3az"},
      {AvailableZoneOf, "3az", "Error: Invalid az [3az], possible values are:[multi-az]"},
      {MethodOf, "", ""},
      {MethodOf, "delete", "delete"},
      {MethodOf, "post", "Error: Invalid method [post], possible values are: [put|get|delete]"},
  };
  for (const auto& c : cases) {
    const auto r = c.lookup(c.typed);
    if (std::string_view(c.want).starts_with("Error: ")) {
      ASSERT_FALSE(r) << c.typed;
      EXPECT_EQ(r.error().Error(), c.want);
      EXPECT_EQ(r.error().kind, common::ErrKind::InvalidArgs) << c.typed;
    } else {
      EXPECT_EQ(r.value_or("(refused)"), c.want) << c.typed;
    }
  }
}

TEST(ValueMapsTest, SizesAndEmptyFolders) {
  EXPECT_EQ(ShownBytesByFormat("raw", -4, true), "0B");
  EXPECT_EQ(ShownBytesByFormat("human-readable", 1536, false), "1.50KB");
  EXPECT_TRUE(checkEmptyFolder("b", "a//c", 1, false));
  EXPECT_TRUE(checkEmptyFolder("b", "a/ /c", 1, false));
  EXPECT_FALSE(checkEmptyFolder("b", "a/b/c", 1, false));
  EXPECT_FALSE(checkEmptyFolder("b", "a//c", 0, false));
  EXPECT_FALSE(checkEmptyFolder("b", "a//c", 1, true));
}

}  // namespace
}  // namespace orvex::storagetool::framework
