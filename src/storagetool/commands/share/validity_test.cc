#include "storagetool/commands/share/validity.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace orvex::storagetool::commands::share {
namespace {

TEST(ValidityTest, PeriodsAndTheirUnits) {
  const struct {
    const char* text;
    int64_t seconds;
  } cases[] = {{"30min", 1800}, {"2m", 5184000}, {"3600", 3600}, {"3600s", 3600}, {"1D", 86400},
               {"+2h", 7200},   {"1w", 604800},  {"5MIN", 300}};
  for (const auto& c : cases) {
    auto got = parseValidityPeriod(c.text);
    ASSERT_TRUE(got) << c.text << ": " << got.error().Error();
    EXPECT_EQ(*got, c.seconds) << c.text;
  }
}

TEST(ValidityTest, BadPeriodsNameTheValue) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"0d", "Invalid validity period [0d], the value must greater than 0"},
      {"-1h", "Invalid validity period [-1h], the value must greater than 0"},
      {"", "Invalid validity period [], parsing \"\": invalid syntax"},
      {"1.5d", "Invalid validity period [1.5d], parsing \"1.5\": invalid syntax"},
      {"++1", "Invalid validity period [++1], parsing \"++1\": invalid syntax"},
      {"99999999999999999999", "Invalid validity period [99999999999999999999], parsing \"99999999999999999999\": "
                               "value out of range"},
      {"9999999999999m", "Invalid validity period [9999999999999m], parsing \"9999999999999\": value out of range"},
  };
  for (const auto& c : cases) {
    auto got = parseValidityPeriod(c.text);
    ASSERT_FALSE(got) << c.text;
    EXPECT_EQ(got.error().Error(), c.message);
  }
}

TEST(ValidityTest, PolicyEscapesBucketAndPrefix) {
  const auto t = std::chrono::system_clock::from_time_t(1704067200);  // 2024-01-01T00:00:00Z
  EXPECT_EQ(sharePolicy(t, "b1", ""), "{\"expiration\":\"2024-01-01T00:00:00Z\",\"conditions\":[{\"bucket\":\"b1\"}]}");
  EXPECT_EQ(sharePolicy(t, "b1", "a\"b\\c/"),
            "{\"expiration\":\"2024-01-01T00:00:00Z\",\"conditions\":[{\"bucket\":\"b1\"},"
            "[\"starts-with\", \"$key\", \"a\\\"b\\\\c/\"]]}");
}

class LocalTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    saved_ = tz ? std::optional<std::string>(tz) : std::nullopt;
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  std::optional<std::string> saved_;
};

TEST_F(LocalTimeTest, ExpiryInTheZoneOfTz) {
  const auto t = std::chrono::system_clock::from_time_t(1704067200);  // Mon 2024-01-01 00:00:00 UTC
  const struct {
    const char* tz;
    const char* want;
  } cases[] = {
      {"UTC", "Mon, 01 Jan 2024 00:00:00 GMT +0000"},
      {"XXX-8", "Mon, 01 Jan 2024 08:00:00 GMT +0800"},
      {"ABC+5:30", "Sun, 31 Dec 2023 18:30:00 GMT -0530"},
      {"NPT-5:45", "Mon, 01 Jan 2024 05:45:00 GMT +0545"},
  };
  for (const auto& c : cases) {
    setenv("TZ", c.tz, 1);
    EXPECT_EQ(localExpiry(t), c.want) << c.tz;
  }
}

}  // namespace
}  // namespace orvex::storagetool::commands::share
