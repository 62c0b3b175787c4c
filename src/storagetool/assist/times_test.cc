/*
 * Checks the parsing of time stamps, the reading of the zone setting and the exact text of the log
 * and start stamps. The expected values are fixed numbers and strings, so the results do not
 * depend on the time zone of the machine.
 */
#include "storagetool/assist/times.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::assist {
namespace {

TEST(TimesTest, Str2Timestamp) {
  // Accepted rows cover the default, with and without spaces, and stamps of several lengths;
  // "20230415103000" lies 37800 seconds, or 10:30 hours, after "20230415". Refused rows have a
  // month 13, a 30 February, 15 digits and a hyphen.
  struct {
    const char* text;
    bool ok;
    int64_t value;
  } cases[] = {
      {"*", true, 42},
      {" * ", true, 42},
      {"20230101", true, 1672531200},
      {"2023", true, 1672531200},
      {"20230415", true, 1681516800},
      {"20230415103000", true, 1681554600},
      {"20231301", false, 0},
      {"20230230", false, 0},
      {"202301011200001", false, 0},
      {"2023-01", false, 0},
  };
  for (const auto& c : cases) {
    auto r = Str2Timestamp(c.text, 42);
    EXPECT_EQ(r.has_value(), c.ok) << c.text;
    // Refused rows carry a value of 0 that is not compared.
    if (c.ok && r) {
      EXPECT_EQ(*r, c.value) << c.text;
    }
  }
}

TEST(TimesTest, LoggerTimeZoneAndStamps) {
  EXPECT_EQ(GetLoggerTimeLoc({{"loggerTimeLoc", "CST,8"}}), (FixedZone{"CST", 8}));
  // The space makes the second part no number: the name stays and the hours become 0.
  EXPECT_EQ(GetLoggerTimeLoc({{"loggerTimeLoc", "CST, 8"}}), (FixedZone{"CST", 0}));
  EXPECT_EQ(GetLoggerTimeLoc({{"loggerTimeLoc", "CST"}}), (FixedZone{"UTC", 0}));
  EXPECT_EQ(GetLoggerTimeLoc({{"loggerTimeLoc", ""}}), (FixedZone{"UTC", 0}));
  EXPECT_EQ(GetLoggerTimeLoc({}), (FixedZone{"UTC", 0}));

  // 1672531200 seconds is midnight UTC on 2023-01-01, so eight hours east reads 08:00.
  const auto t = std::chrono::system_clock::time_point(std::chrono::milliseconds(1672531200123LL));
  EXPECT_EQ(FormatLogTime(t, {"CST", 8}), "2023-01-01T08:00:00.123ZZ");
  EXPECT_EQ(FormatStartTime(t, {"UTC", 0}), "2023-01-01 00:00:00.123 +0000 UTC");
  const auto whole = std::chrono::system_clock::time_point(std::chrono::milliseconds(1672531200500LL));
  // Five hours west falls back over midnight into the year before, and .500 shortens to .5.
  EXPECT_EQ(FormatStartTime(whole, {"EST", -5}), "2022-12-31 19:00:00.5 -0500 EST");
}

TEST(TimesTest, LogStampsPadEveryField) {
  using std::chrono::milliseconds;
  // The rows reach years far from 1970 on both sides. In the 1700 row, 3723040 ms is 1 h 2 min
  // 3.040 s, which needs a leading zero in each of these fields.
  const struct {
    int64_t millis;
    int offsetHours;
    const char* stamp;
  } cases[] = {
      {0, 0, "1970-01-01T00:00:00.000ZZ"},
      {1672531200123LL, 8, "2023-01-01T08:00:00.123ZZ"},
      {1672531200007LL, -5, "2022-12-31T19:00:00.007ZZ"},
      {-8520336000000LL + 3723040, 0, "1700-01-01T01:02:03.040ZZ"},
      {7258118399999LL, 0, "2199-12-31T23:59:59.999ZZ"},
  };
  for (const auto& c : cases) {
    const auto t = std::chrono::system_clock::time_point(milliseconds(c.millis));
    // The name must not show in the stamp, which ends in ZZ for any zone.
    const FixedZone zone{"Z", c.offsetHours};
    EXPECT_EQ(FormatLogTime(t, zone), c.stamp) << c.millis;
    // Appended after what the line holds already.
    std::string line = "head ";
    AppendLogTime(line, t, zone);
    EXPECT_EQ(line, std::string("head ") + c.stamp) << c.millis;
  }
}

}  // namespace
}  // namespace orvex::storagetool::assist
