/*
 * Checks how timestamps are parsed and stored, and how consent to network access is asked for,
 * carried over and saved. The format test works on strings alone, while the record tests write a
 * JSON file and call the code that reads it back. The consent tests load a Conf, apply the time
 * record to it, ask for confirmation, then look at the result and what was written.
 */
#include "config/time_record.h"

#include <gtest/gtest.h>

#include "config/privacy.h"
#include "config/testing_home.h"
#include "util/paths.h"

namespace orvex::config {
namespace {

// Seconds count in UTC and the offset is kept apart, so formatting can restore the original text.
// In the second case 23:59:59.5 at +08:00 is 15:59:59.5 UTC, giving 1709222399 seconds and
// 500000000 nanos, and the fraction must print as .5 without padding zeros.
TEST(TimeRecordFormatTest, Rfc3339RoundTrips) {
  struct Case {
    const char* text;
    long long seconds;
    int nanos;
    int offset;
  } cases[] = {
      {"0001-01-01T00:00:00Z", RecordTime::kZeroUnixSeconds, 0, 0},
      {"2024-02-29T23:59:59.5+08:00", 1709222399, 500000000, 8 * 3600},
      {"1970-01-01T00:00:00.000000001-05:30", 5 * 3600 + 1800, 1, -(5 * 3600 + 1800)},
  };
  for (const auto& c : cases) {
    auto t = ParseRfc3339(c.text);
    ASSERT_TRUE(t) << c.text;
    EXPECT_EQ(t->unixSeconds, c.seconds) << c.text;
    EXPECT_EQ(t->nanos, c.nanos) << c.text;
    EXPECT_EQ(t->offsetSeconds, c.offset) << c.text;
    EXPECT_EQ(FormatRfc3339(*t), c.text) << c.text;
  }
  EXPECT_TRUE(RecordTime{}.IsZero());
  // Rejected in turn for a month of 13, a space in place of the T, a missing offset and text
  // without a date.
  for (const char* bad : {"2024-13-01T00:00:00Z", "2024-01-01 00:00:00Z", "2024-01-01T00:00:00", "yesterday"}) {
    EXPECT_FALSE(ParseRfc3339(bad)) << bad;
  }
}

class TimeRecordTest : public testing::HomeTest {
 protected:
  std::string Path() { return util::ConfigDirPath + "/timeRecord.json"; }
};

TEST_F(TimeRecordTest, DailyCheckIsDueBeforeTodaysMidnight) {
  EXPECT_TRUE(IsAlreadyTimeOut());
  SaveTimeRecord();
  EXPECT_FALSE(IsAlreadyTimeOut());
  const std::string text = Read(Path());
  // Saving stamps the update time only; the network time stays at the zero time.
  EXPECT_NE(text.find("\"prompt_network\":\"0001-01-01T00:00:00Z\""), std::string::npos) << text;
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(Mode(Path()), 0600u);
  RecordTime yesterday;
  // One second before local midnight is the latest whole second that still belongs to the previous
  // day.
  yesterday.unixSeconds = LocalMidnightUnixSeconds() - 1;
  Write(Path(), "{\"prompt_update\":\"" + FormatRfc3339(yesterday) + "\"}");
  EXPECT_TRUE(IsAlreadyTimeOut());
  RecordTime future;
  future.unixSeconds = LocalMidnightUnixSeconds() + 3 * 86400;
  // The offset changes the written text but not the instant, so the stamp stays three days ahead
  // and is not due.
  future.offsetSeconds = 3600;
  Write(Path(), "{\"prompt_update\":\"" + FormatRfc3339(future) + "\"}");
  EXPECT_FALSE(IsAlreadyTimeOut());
  // A record that cannot be parsed counts as due.
  Write(Path(), "not json");
  EXPECT_TRUE(IsAlreadyTimeOut());
}

TEST_F(TimeRecordTest, AgreementPendingInTheRecordBecomesAConfiguration) {
  Write(Path(), R"({"prompt_update":"2020-01-01T00:00:00Z","prompt_network":"2020-01-01T00:00:00Z"})");
  ASSERT_TRUE(hasAgreePrivacy());
  Conf conf;
  conf.GetLocalConfiguration();
  SetAgreePrivacyByTimeRecord(conf);
  EXPECT_FALSE(conf.GetErr);
  EXPECT_EQ(conf.Configuration->AgreePrivacy, "true");
  // The agreement is moved, not copied: the record stops reporting it, while its prompt_update
  // stays as written.
  EXPECT_FALSE(hasAgreePrivacy());
  EXPECT_NE(Read(Path()).find("\"prompt_update\":\"2020-01-01T00:00:00Z\""), std::string::npos);
  // A second load shows that the agreement reached the disk and not just conf.
  Conf again;
  again.GetLocalConfiguration();
  ASSERT_FALSE(again.GetErr);
  EXPECT_EQ(again.Configuration->AgreePrivacy, "true");
}

class PrivacyTest : public testing::HomeTest {};

// Case and surrounding spaces are ignored, but a full yes, an empty line and the end of input all
// refuse.
TEST_F(PrivacyTest, OnlyYAgreesAndOnlyAnAgreementIsStored) {
  struct Case {
    const char* answer;
    bool agreed;
  } cases[] = {{"y\n", true}, {"Y\n", true}, {" y \n", true}, {"yes\n", false}, {"\n", false}, {"n\n", false},
               {"", false}};
  for (const auto& c : cases) {
    // Each case must start without a stored agreement, or one saved for an earlier y would decide
    // the later answers.
    std::filesystem::remove(util::ConfigFilePath);
    std::filesystem::remove(util::CipherFilePath);
    std::filesystem::remove_all(util::RootDirPath);
    Conf conf;
    conf.GetLocalConfiguration();
    SetAgreePrivacyByTimeRecord(conf);
    Input(c.answer);
    common::YesFlag = true;  // never answers the privacy question
    EXPECT_EQ(ConfirmAccessToNetwork(conf), c.agreed) << c.answer;
    EXPECT_EQ(std::filesystem::exists(util::ConfigFilePath), c.agreed) << c.answer;
    if (c.agreed) {
      Conf loaded;
      loaded.GetLocalConfiguration();
      EXPECT_EQ(loaded.Configuration->AgreePrivacy, "true") << c.answer;
      EXPECT_TRUE(loaded.Configuration->Profiles.empty());
      EXPECT_TRUE(ConfirmAccessToNetwork(loaded));
    }
  }
}

TEST_F(PrivacyTest, HostedShellsCountAsAgreedWithoutAFile) {
  for (const char* stack : {"tarnwick", "orvex-toolkit"}) {
    setenv("STACK", stack, 1);
    Conf conf;
    conf.GetLocalConfiguration();
    SetAgreePrivacyByTimeRecord(conf);
    EXPECT_TRUE(ConfirmAccessToNetwork(conf)) << stack;
    EXPECT_FALSE(std::filesystem::exists(util::ConfigFilePath)) << stack;
  }
  // The variable belongs to the whole process and would otherwise reach later tests. The checks
  // above are EXPECTs, so a failed one still gets here.
  unsetenv("STACK");
}

TEST_F(PrivacyTest, PrivacyExemptEditionNeverAsks) {
  SetStationForTest("quarry");
  Conf conf;
  conf.GetLocalConfiguration();
  SetAgreePrivacyByTimeRecord(conf);
  EXPECT_TRUE(ConfirmAccessToNetwork(conf));
  EXPECT_EQ(Output(), "");
}

}  // namespace
}  // namespace orvex::config
