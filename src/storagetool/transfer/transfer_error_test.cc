#include "storagetool/transfer/transfer_error.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace orvex::storagetool::transfer {
namespace {

TEST(FirstFailure, AChangedSourceWinsOverFailuresOfPartsInFlight) {
  const TransferError cut = TransferError::Plain("cut");
  const TransferError late = TransferError::Plain("Status=500");
  const TransferError changed = TransferError::Plain("changed", FailureKind::SourceChanged);
  const TransferError vanished = TransferError::Plain("vanished", FailureKind::SourceChanged);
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
    ASSERT_TRUE(failure.get());
    EXPECT_EQ(failure.get()->message, c.reported);
  }
  EXPECT_FALSE(FirstFailure().get());
}

TEST(FirstFailure, KeepsOneFailureUnderConcurrentParts) {
  FirstFailure failure;
  std::vector<std::thread> parts;
  for (int i = 0; i < 8; ++i)
    parts.emplace_back([&failure, i] {
      for (int n = 0; n < 200; ++n)
        failure.keep(TransferError::Plain(i == 5 ? "changed" : "other",
                                          i == 5 ? FailureKind::SourceChanged : FailureKind::Other));
    });
  for (std::thread& t : parts) t.join();
  EXPECT_EQ(failure.get()->message, "changed");
}

}  // namespace
}  // namespace orvex::storagetool::transfer
