// Tests: a storage client whose requests go to a scripted sender.
#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "vltclient/fake_sender.h"

namespace orvex::storagetool::commands::transfers {

// A client on `sender` that sends each request once.
inline std::unique_ptr<vltclient::VltClient> ScriptedClient(std::shared_ptr<vltclient::HttpSender> sender) {
  auto client =
      vltclient::VltClient::NewWithSender("AK", "SK", "http://127.0.0.1:9", {vltclient::WithMaxRetryCount(0)}, sender);
  EXPECT_TRUE(client);
  return client ? std::move(*client) : nullptr;
}

// The same, with the replies of `script` queued on `sender` first.
inline std::unique_ptr<vltclient::VltClient> ScriptedClient(const std::shared_ptr<vltclient::FakeSender>& sender,
                                                            const std::vector<vltclient::FakeReply>& script) {
  for (const auto& reply : script) sender->Push(reply);
  return ScriptedClient(std::shared_ptr<vltclient::HttpSender>(sender));
}

}  // namespace orvex::storagetool::commands::transfers
