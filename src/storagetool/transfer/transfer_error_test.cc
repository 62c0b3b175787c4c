/*
 * Checks which failure FirstFailure reports and how a TransferError is worded. The first two tests
 * feed it failures in a fixed order and then from several threads. The last one takes service,
 * verification and transport errors through both InfoOf and logError, with a CapturedOutput as the
 * sink, so that report fields, console line and log line are compared for the same error.
 */
#include "storagetool/transfer/transfer_error.h"

#include "storagetool/transfer/test_sink.h"
#include "vltclient/error_vlt.h"

#include <gtest/gtest.h>

#include <thread>
#include <tuple>
#include <vector>

namespace orvex::storagetool::transfer {
namespace {

TEST(FirstFailure, AChangedSourceWinsOverFailuresOfPartsInFlight) {
  const TransferError cut = TransferError::Plain("cut");
  const TransferError late = TransferError::Plain("Status=500");
  const TransferError changed = TransferError::Plain("changed", FailureKind::SourceChanged);
  const TransferError vanished = TransferError::Plain("vanished", FailureKind::SourceChanged);
  // `kept` is the order in which the failures arrive. The cases cover no changed source, one that
  // comes after another failure, one that comes first, and two of them, where the earlier stays.
  struct Case {
    std::vector<TransferError> kept;
    const char* reported;
  } cases[] = {
      {{cut, late}, "cut"},
      {{late, changed, cut}, "changed"},
      {{changed, late}, "changed"},
      {{changed, vanished}, "changed"},
  };
  for (const Case& c : cases) {
    FirstFailure failure;
    for (const TransferError& e : c.kept) failure.keep(e);
    // Checked before the result is dereferenced below; an empty optional has no message to read.
    ASSERT_TRUE(failure.get());
    EXPECT_EQ(failure.get()->message, c.reported);
  }
  // With nothing kept there is no failure, which is how an upload tells that all its parts went
  // through.
  EXPECT_FALSE(FirstFailure().get());
}

// Eight threads make 200 calls each, 1600 in all, and only thread 5 brings a changed source.
// Whichever thread is first, "changed" must be left at the end: it replaces "other" and is never
// replaced by it.
TEST(FirstFailure, KeepsOneFailureUnderConcurrentParts) {
  FirstFailure failure;
  std::vector<std::thread> parts;
  for (int i = 0; i < 8; ++i)
    parts.emplace_back([&failure, i] {
      for (int n = 0; n < 200; ++n)
        failure.keep(TransferError::Plain(i == 5 ? "changed" : "other",
                                          i == 5 ? FailureKind::SourceChanged : FailureKind::Other));
    });
  // All threads are joined first, so the check sees the final state and `failure` outlives its
  // users.
  for (std::thread& t : parts) t.join();
  EXPECT_EQ(failure.get()->message, "changed");
}

// Each case gives the fields expected in a report and the line expected in the log. For the
// refused request the two differ on purpose: the report keeps the message whole, the logged line
// lacks its first word.
TEST(TransferErrorText, ServiceErrorsKeepTheirFieldsOthersTheirText) {
  vltclient::VltError refused;
  refused.StatusCode = 403;
  refused.Code = "AccessDenied";
  refused.Message = "AWS says no";
  refused.RequestId = "r-1";
  struct Case {
    TransferError error;
    assist::ErrorInfo info;
    std::string logged;
  } cases[] = {
      {TransferError::Of(vltclient::ServiceError(refused)), {403, "AccessDenied", "AWS says no", "r-1"},
       "P, status [403], error code [AccessDenied], error message [ says no], request id [r-1]"},
      {TransferError::Plain("Verify md5 failed after downloading file [f]", FailureKind::VerifyMd5, "r-2"),
       {0, "", "VerifyMd5Error, detail:Verify md5 failed after downloading file [f]", "r-2"},
       "P, error [VerifyMd5Error, detail:Verify md5 failed after downloading file [f]]"},
      {TransferError::Plain("Verify length failed", FailureKind::VerifyLength), {0, "", "VerifyLengthError, detail:Verify length failed", ""},
       "P, error [VerifyLengthError, detail:Verify length failed]"},
      {TransferError::Of(vltclient::Error::Transport("connection refused")), {0, "", "connection refused", ""},
       "P, error [connection refused]"},
  };
  for (const Case& c : cases) {
    const assist::ErrorInfo info = InfoOf(c.error);
    // The fields are tied and compared as tuples, so a difference in any one of the four fails the
    // case.
    EXPECT_EQ(std::tie(info.status, info.code, info.message, info.requestId),
              std::tie(c.info.status, c.info.code, c.info.message, c.info.requestId))
        << c.logged;
    // A new capture for each case, so that "exactly one line" holds for each error by itself.
    testing::CapturedOutput output;
    logError(output.sink(), c.error, Level::INFO, "P");
    EXPECT_EQ(output.printed(), std::vector<std::string>{c.logged});
    // Stops the test on a wrong count, since the next lines index the first entry.
    ASSERT_EQ(output.logged().size(), 1u) << c.logged;
    EXPECT_EQ(output.logged()[0].level, Level::INFO);
    EXPECT_EQ(output.logged()[0].text, c.logged);
  }
}

}  // namespace
}  // namespace orvex::storagetool::transfer
