#include "cmd/orvex/call_warmup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/curl_api.h"

namespace orvex::entry {
namespace {

TEST(CallWarmUpTest, GuessesServiceCallsFromTheirWords) {
  struct Case {
    std::vector<std::string> args;
    bool service;
  } cases[] = {
      {{"orvex", "QVM", "ListServers"}, true},
      {{"orvex", "qvm", "ListServers", "--cli-region=r1"}, true},
      {{"orvex", "QVM"}, false},
      {{"orvex"}, false},
      {{"orvex", "--help", "x"}, false},
      {{"orvex", "", "x"}, false},
      {{"orvex", "configure", "set", "--cli-profile=p"}, false},
      {{"orvex", "Configure", "list"}, false},
      {{"orvex", "vlt", "ls"}, false},
      {{"orvex", "VLT", "ls"}, false},
      {{"orvex", "QVM", "ListServers", "--Interactive"}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LooksLikeServiceCall(c.args), c.service) << testing::PrintToString(c.args);
  }
}

// Loading beside the warm-up waits for it and finds the library loaded.
TEST(CallWarmUpTest, LoadsTheLibraryOnce) {
  std::jthread warmUp = StartCallWarmUp();
  std::string why;
  const util::CurlApi* api = util::LoadCurl(&why);
  EXPECT_NE(api, nullptr) << why;
  warmUp.join();
  EXPECT_EQ(util::LoadCurl(&why), api);
}

}  // namespace
}  // namespace orvex::entry
