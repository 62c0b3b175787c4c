#include "vltclient/encoding.h"

#include <gtest/gtest.h>

#include "util/base64.h"
#include "util/hex.h"
#include "vltclient/digest.h"
#include "vltclient/xml_reader.h"

namespace orvex::vltclient {
namespace {

TEST(UrlEncode, PlainAndIdeographModes) {
  struct Case {
    std::string in;
    bool ideographOnly;
    std::string want;
  } cases[] = {
      {"a b/c~", false, "a+b%2Fc~"},
      {"x+y/z=", false, "x%2By%2Fz%3D"},
      {"\xE4\xB8\xAD", false, "%E4%B8%AD"},
      // Only U+4E00..U+9FA5 is escaped: kana, hangul and accents stay.
      {"\xE4\xB8\xAD a/\xE3\x81\x82\xED\x95\x9C\xC3\xA9", true, "%E4%B8%AD a/\xE3\x81\x82\xED\x95\x9C\xC3\xA9"},
      {"bad\xFFutf8", true, "bad\xEF\xBF\xBDutf8"},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlEncode(c.in, c.ideographOnly), c.want) << c.in;
  EXPECT_EQ(UrlEncodeSpace20("a b+c"), "a%20b%2Bc");
}

TEST(UrlDecode, RoundTripsAndRejectsBadEscapes) {
  EXPECT_EQ(UrlDecode("a+b%2Fc%E4%B8%AD").value(), "a b/c\xE4\xB8\xAD");
  for (const char* bad : {"%", "%4", "%zz", "a%G1"}) EXPECT_FALSE(UrlDecode(bad).has_value()) << bad;
}

TEST(XmlTranscoding, EscapesEntitiesAndLineBreaks) {
  EXPECT_EQ(XmlTranscoding("&amp;<a>'\""), "&amp;amp;&lt;a&gt;&apos;&quot;");
  // A raw CR would reach the server as LF and name another key.
  EXPECT_EQ(XmlTranscoding("a\rb\nc\td"), "a&#xD;b&#xA;c&#x9;d");
}

TEST(Dates, Rfc1123AndLongDate) {
  using namespace std::chrono;
  TimePoint t = sys_days(year(2007) / 3 / 27) + hours(19) + minutes(36) + seconds(42);
  EXPECT_EQ(FormatUtcToRfc1123(t), "Tue, 27 Mar 2007 19:36:42 GMT");
  EXPECT_EQ(ParseRfc1123("Tue, 27 Mar 2007 19:36:42 GMT"), t);
  EXPECT_EQ(FormatLongDate(t), "20070327T193642Z");
  EXPECT_EQ(FormatShortDate(t), "20070327");
  EXPECT_EQ(ParseLongDate("20070327T193642Z"), t);
  // Looser layouts than the servers' read the same.
  for (const char* loose : {"Tue, 27 Mar 2007 19:36:42 UTC", "Tue,  27 Mar 2007 19:36:42 GMT",
                            "Tue, 27 Mar 2007 19:36:42  GMT", "Tue, 27 Mar 2007 19:36:042 GMT"}) {
    EXPECT_EQ(ParseRfc1123(loose), t) << loose;
  }
  EXPECT_EQ(ParseRfc1123("Tue, 7 Mar 2007 19:36:42 GMT"), t - days(20));
  for (const char* bad : {"", "Tue 27 Mar 2007 19:36:42 GMT", "Tue, 27 Foo 2007 19:36:42 GMT",
                          "Tue, 27 Mar 2007 19:36:42 CET", "Tue, 31 Feb 2007 19:36:42 GMT",
                          "Tue, 27 Mar 2007 19:36:42 GMTX", "Tue, 27 Mar 2007 19:36:4x GMT"}) {
    EXPECT_FALSE(ParseRfc1123(bad).has_value()) << bad;
  }
  for (const char* bad : {"20070327193642Z", "2007032XT193642Z", "20071327T193642Z"}) {
    EXPECT_FALSE(ParseLongDate(bad).has_value()) << bad;
  }
  // A zone east of UTC near midnight prints the UTC day.
  TimeZone east{"CST", hours(8)};
  EXPECT_EQ(FormatWithLoc(sys_days(year(2024) / 1 / 1) + hours(1), "%Y-%m-%d %H %Z", east), "2024-01-01 09 CST");
}

// Every four-digit year, including those past the reach of nanoseconds
// since 1970 (1677-09-21 to 2262-04-11), reads and prints as sent.
TEST(Dates, Rfc3339OverEveryFourDigitYear) {
  struct Case {
    const char* text;
    int64_t unixSeconds;
    int64_t micros;  // within the second
    const char* longDate;
  } cases[] = {
      {"0001-01-01T00:00:00Z", -62135596800, 0, "00010101T000000Z"},
      {"1677-09-21T00:12:43.145224191Z", -9223372037, 145224, "16770921T001243Z"},
      {"1969-12-31T23:59:59.5Z", -1, 500000, "19691231T235959Z"},
      {"1970-01-01T00:00:00Z", 0, 0, "19700101T000000Z"},
      {"2024-05-06T07:08:09.123Z", 1714979289, 123000, "20240506T070809Z"},
      {"2024-01-01T08:00:00+08:00", 1704067200, 0, "20240101T000000Z"},
      {"2024-01-01T00:00:00.000001-00:30", 1704069000, 1, "20240101T003000Z"},
      {"2262-04-12T00:00:00Z", 9223372800, 0, "22620412T000000Z"},
      {"9999-12-31T23:59:59.999999999Z", 253402300799, 999999, "99991231T235959Z"},
      {"0001-01-01T00:00:00+01:00", -62135600400, 0, "00001231T230000Z"},
  };
  for (const auto& c : cases) {
    TimePoint t{};
    ASSERT_TRUE(parseRfc3339(c.text, t)) << c.text;
    EXPECT_EQ(UnixSeconds(t), c.unixSeconds) << c.text;
    EXPECT_EQ((t - std::chrono::floor<std::chrono::seconds>(t)).count(), c.micros) << c.text;
    EXPECT_EQ(FormatLongDate(t), c.longDate) << c.text;
  }
  for (const char* bad : {"", "9999-12-31", "10000-01-01T00:00:00Z", "2024-02-30T00:00:00Z", "2024-01-01T24:00:00Z",
                          "2024-01-01T00:00:00", "2024-01-01T00:00:00.Z", "2024-01-01T00:00:00+0800"}) {
    TimePoint t{};
    EXPECT_FALSE(parseRfc3339(bad, t)) << bad;
  }
  using namespace std::chrono;
  const TimePoint last = sys_days(year(9999) / 12 / 31);
  EXPECT_EQ(FormatUtcToRfc1123(last), "Fri, 31 Dec 9999 00:00:00 GMT");
  EXPECT_EQ(ParseRfc1123("Fri, 31 Dec 9999 00:00:00 GMT"), last);
  EXPECT_EQ(ParseRfc1123("Mon, 01 Jan 0001 00:00:00 GMT"), TimePoint(sys_days(year(1) / 1 / 1)));
}

TEST(GetContentType, ByExtension) {
  struct Case {
    const char* key;
    const char* want;  // null: none
  } cases[] = {{"a/photo.JPG", "image/jpeg"}, {"x.tar.gz", "application/gzip"}, {"zip", "application/zip"},
               {"v.ivf", nullptr},            {"dot.", nullptr},                 {"doc.json", "application/json"}};
  for (const auto& c : cases) {
    auto got = GetContentType(c.key);
    if (c.want == nullptr) {
      EXPECT_FALSE(got.has_value()) << c.key;
    } else {
      EXPECT_EQ(got.value_or(""), c.want) << c.key;
    }
  }
}

TEST(ValidateLength, Texts) {
  EXPECT_EQ(validateLength(15, 16, 16, "CERTIFICATE ID SIZE").error().Message(),
            "CERTIFICATE ID SIZE length must be 16 characters. (value len: 15)");
  EXPECT_EQ(validateLength(2, 3, 63, "Name Length").error().Message(),
            "Name Length length must be between 3 and 63 characters. (value len: 2)");
  EXPECT_EQ(validateLength(1, 5, 3, "x").error().Message(), "Min Value can not be greater than Max Value");
  EXPECT_TRUE(validateLength(0, 0, 40960, "XML SIZE").has_value());
}

TEST(Digests, KnownValues) {
  EXPECT_EQ(util::HexEncode(Md5("")), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Base64Md5("hello"), "XUFAKrxLKna5cZ2REBfFkg==");
  EXPECT_EQ(HexSha256(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // RFC 2202 / RFC 4231 test case 2.
  EXPECT_EQ(util::HexEncode(HmacSha1("Jefe", "what do ya want for nothing?")),
            "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
  EXPECT_EQ(util::HexEncode(HmacSha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  EXPECT_EQ(util::Base64Decode(util::Base64Encode(std::string("ab\0c", 4))).value(), std::string("ab\0c", 4));
  EXPECT_FALSE(util::Base64Decode("abc").has_value());
}

}  // namespace
}  // namespace orvex::vltclient
