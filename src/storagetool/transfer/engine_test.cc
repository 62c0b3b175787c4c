/*
 * Checks the limits of the rate limiter that transfer settings yield, and where an engine's
 * warnings end up. The limiter test runs a table of thresholds through createRateLimiter. The
 * warning tests build an Engine over a client and a captured output, derive per-object engines
 * with forObject, and compare what reached the warning sink with what was logged. No transfer is
 * started, so the client serves just to construct the engine.
 */
#include "storagetool/transfer/engine.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "storagetool/ratelimit/rate_limiter.h"
#include "storagetool/transfer/test_sink.h"

namespace orvex::storagetool::transfer {
namespace {

TEST(CreateRateLimiterTest, HoldsTenSecondsOfTheThreshold) {
  // Both figures top out at a quarter of the int64_t maximum: the largest threshold must give this
  // value as capacity and as rate, where ten times the threshold would overflow.
  constexpr int64_t kMost = std::numeric_limits<int64_t>::max() / 4;
  const struct {
    int64_t threshold;
    bool limited;
    int64_t capacity, rate;
  } cases[] = {
      {0, false, 0, 0},
      {10239, false, 0, 0},
      {10240, true, 102400, 10240},
      {1048576, true, 10485760, 1048576},
      {std::numeric_limits<int64_t>::max(), true, kMost, kMost},
  };
  for (const auto& c : cases) {
    TransferSettings settings;
    settings.rateLimitThreshold = c.threshold;
    auto limiter = createRateLimiter(settings);
    ASSERT_EQ(limiter != nullptr, c.limited) << c.threshold;
    // The assertion above has matched the null pointer with the table, as for 10239, so there are
    // no figures left to compare.
    if (!limiter) continue;
    EXPECT_EQ(limiter->Capacity(), c.capacity) << c.threshold;
    EXPECT_EQ(limiter->Rate(), c.rate) << c.threshold;
  }
}

TEST(EngineWarnings, GoToTheWarningSinkWithTheObjectsHeadElseToTheLog) {
  auto client = vltclient::VltClient::New("AK", "SK", "http://127.0.0.1:9", {vltclient::WithRegion("us-east-1")});
  ASSERT_TRUE(client);
  struct Case {
    const char* head;
    bool warningSink;
    std::vector<std::string> records, logged;
  } cases[] = {
      {"", true, {"gone|gone"}, {}},
      {"10B, a --> vlt://b/a", true, {"gone|10B, a --> vlt://b/a, warn message [gone]"}, {}},
      {"10B, a --> vlt://b/a", false, {}, {"gone"}},
  };
  for (const Case& c : cases) {
    testing::CapturedOutput output;
    progress::Context counters;
    Engine batch(**client, counters, TransferSettings{}, output.sink());
    std::vector<std::string> records;
    if (c.warningSink) {
      batch.setWarningSink([&](const std::string& w, const std::string& r) { records.push_back(w + "|" + r); });
    }
    // A plain copy of the batch serves as the engine without a head; its record is then the bare
    // text, giving gone|gone.
    const Engine one = *c.head ? batch.forObject(c.head) : batch;
    one.warn("gone");
    EXPECT_EQ(records, c.records) << c.head;
    std::vector<std::string> logged;
    for (const auto& line : output.logged()) {
      EXPECT_EQ(line.level, Level::WARN);
      logged.push_back(line.text);
    }
    EXPECT_EQ(logged, c.logged) << c.head;
  }
}

// The engines of the objects share the batch's settings and sink; a warning
// sink set later belongs to the engine it was set on alone.
TEST(EngineWarnings, ASinkSetOnOneEngineLeavesItsCopiesAsTheyWere) {
  auto client = vltclient::VltClient::New("AK", "SK", "http://127.0.0.1:9", {vltclient::WithRegion("us-east-1")});
  ASSERT_TRUE(client);
  testing::CapturedOutput output;
  progress::Context counters;
  TransferSettings settings;
  settings.tempFileDir = "/t";
  Engine batch(**client, counters, settings, output.sink());
  const Engine before = batch.forObject("1B, a --> vlt://b/a");
  std::vector<std::string> records;
  // The place between the two forObject calls is what the test turns on: before was derived
  // without a sink and logs old, while after inherits the sink and records new.
  batch.setWarningSink([&](const std::string& w, const std::string& r) { records.push_back(w + "|" + r); });
  const Engine after = batch.forObject("2B, c --> vlt://b/c");
  before.warn("old");
  after.warn("new");
  EXPECT_EQ(records, std::vector<std::string>{"new|2B, c --> vlt://b/c, warn message [new]"});
  ASSERT_EQ(output.logged().size(), 1u);
  EXPECT_EQ(output.logged()[0].text, "old");
  for (const Engine* e : std::initializer_list<const Engine*>{&batch, &before, &after}) {
    EXPECT_EQ(e->settings().tempFileDir, "/t");
  }
  EXPECT_EQ(before.warningHead(), "1B, a --> vlt://b/a");
  EXPECT_EQ(batch.warningHead(), "");
}

}  // namespace
}  // namespace orvex::storagetool::transfer
