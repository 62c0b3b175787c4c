// The repeats of a delete chunk follow the run's settings as handed in,
// and each key's record is timed on the run's clock.
#include "storagetool/commands/transfers/batch_delete.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "common/test_support.h"
#include "storagetool/commands/transfers/scripted_client_test_support.h"
#include "storagetool/framework/run_context_test_support.h"

namespace orvex::storagetool::commands::transfers {
namespace {

using vltclient::FakeReply;

const FakeReply kBroken{500, {}, "<Error><Code>InternalError</Code><Message>boom</Message></Error>"};
const FakeReply kDenied{403, {}, "<Error><Code>AccessDenied</Code><Message>denied</Message></Error>"};
// Names key k, so the tests' delete of k is matched as deleted rather than as unanswered.
const FakeReply kDeleted{200, {}, "<DeleteResult><Deleted><Key>k</Key></Deleted></DeleteResult>"};

// Each case deletes the single key k and checks the number of requests, the result and the record.
// In "repeats used up" attempt 0 gets a 500 and is repeated because 0 < 1; attempt 1 gets the
// second 500 and fails for good, so two requests are sent and kDeleted stays unused.
TEST(BatchDeleteTest, RepeatsFollowTheRunsRetryCount) {
  const struct {
    const char* name;
    int maxRetryCount;
    std::vector<FakeReply> replies;
    size_t requests;
    std::string record;  // what key k's record holds
  } cases[] = {
      {"no repeats", 0, {kBroken, kDeleted}, 1, "status [500], error code [InternalError]"},
      {"two repeats", 2, {kBroken, kBroken, kDeleted}, 3, "cost [0], status [200], success message [delete succeed]"},
      {"repeats used up", 1, {kBroken, kBroken, kDeleted}, 2, "status [500], error code [InternalError]"},
      {"a refusal is final", 3, {kDenied, kDeleted}, 1, "status [403], error code [AccessDenied]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    framework::fakes::FakeClock clock;
    auto sender = std::make_shared<vltclient::FakeSender>();
    auto client = ScriptedClient(sender, c.replies);
    ASSERT_TRUE(client);
    auto list = DeleteListFile::Create(dir.path(), "sync", "t", "b", {"k"}, clock, {});
    ASSERT_TRUE(list) << list.error().Error();
    progress::Context counters;
    progress::NilSingleBarChan bar;
    // The empty pause keeps the repeats from waiting.
    const BatchDeleteOptions options{.jobs = 1,
                                     .sleepBeforeRetry = [](int) {},
                                     .counters = &counters,
                                     .maxRetryCount = c.maxRetryCount,
                                     .clock = &clock};
    // The temporary key list lives until the call returns, which is long enough because the pool
    // is shut down by then.
    auto done = executeBatchDelete(*client, "b", {"k"}, *list, options, bar);
    EXPECT_EQ(sender->sent.size(), c.requests);
    // The expected record also tells the expected result: only a successful one holds the word
    // "success".
    EXPECT_EQ(bool(done), c.record.find("success") != std::string::npos);
    ASSERT_TRUE(list->write());
    const std::string text = testing_support::ReadFile(list->path());
    // A failed record has one more "n/a, " before its cost or status than a successful one.
    EXPECT_NE(text.find("Bucket [b], key [k], " + std::string(done ? "" : "n/a, ") + c.record), std::string::npos)
        << text;
  }
}

// A chunk whose delete throws (out of memory, say) fails whole, as a
// chunk the service refused: every key counted and recorded as failed, the
// failure's text the run's error; the other chunks still go.
TEST(BatchDeleteTest, AChunkThatThrowsFailsEachOfItsKeys) {
  testing_support::TempDir dir;
  framework::fakes::FakeClock clock;
  std::vector<std::string> keys;
  // One key more than a chunk holds gives two chunks: k0 to k999, and k1000 alone.
  for (size_t i = 0; i < kDeleteChunk + 1; ++i) keys.push_back("k" + std::to_string(i));
  // The chunk holding k0 throws; the one holding only the last key is deleted.
  auto client = ScriptedClient(std::make_shared<AnsweringSender>([&](const vltclient::HttpRequest& request) {
    if (request.body) {
      // The start of the body is enough, since k0 is the first key of its chunk. The closing tag
      // in the search text keeps longer key names from matching.
      std::string body(4096, '\0');
      body.resize(*request.body->Read(body.data(), body.size()));
      if (body.find("<Key>k0</Key>") != std::string::npos) throw std::bad_alloc();
    }
    // Only the second chunk gets this far, so naming the last key answers for its whole request.
    const std::string last = keys.back();
    return vltclient::Result<vltclient::HttpReply>(
        ReplyOf(200, "<DeleteResult><Deleted><Key>" + last + "</Key></Deleted></DeleteResult>"));
  }));
  ASSERT_TRUE(client);
  auto list = DeleteListFile::Create(dir.path(), "sync", "t", "b", keys, clock, {});
  ASSERT_TRUE(list) << list.error().Error();
  progress::Context counters;
  progress::NilSingleBarChan bar;
  // Two workers, so both chunks can be under way when one throws.
  const BatchDeleteOptions options{.jobs = 2, .counters = &counters, .maxRetryCount = 0, .clock = &clock};
  auto done = executeBatchDelete(*client, "b", keys, *list, options, bar);
  ASSERT_FALSE(done);
  // The text of the exception reaches the caller through failChunk, which wraps it in a client
  // error.
  EXPECT_EQ(done.error().Message(), std::bad_alloc().what());
  // All 1000 keys of the first chunk fail although the throw came from one request; k1000 is the
  // one success, which makes 1001 finished.
  EXPECT_EQ(counters.FailedCount, int64_t(kDeleteChunk));
  EXPECT_EQ(counters.DeleteFailedCount, int64_t(kDeleteChunk));
  EXPECT_EQ(counters.SucceedCount, 1);
  EXPECT_EQ(counters.FinishedCount, int64_t(kDeleteChunk) + 1);
  ASSERT_TRUE(list->write());
  const std::string text = testing_support::ReadFile(list->path());
  // The first and the last key of the failed chunk, to show that the records cover its whole
  // range.
  for (const std::string key : {"k0", "k999"}) {
    EXPECT_NE(text.find("n/a, n/a, Bucket [b], key [" + key + "], n/a, n/a, error message [" +
                        std::bad_alloc().what() + "], n/a"),
              std::string::npos)
        << key;
  }
}

}  // namespace
}  // namespace orvex::storagetool::commands::transfers
