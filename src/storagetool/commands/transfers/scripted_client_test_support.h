// Tests: a storage client whose requests go to a scripted sender.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vltclient/fake_sender.h"

namespace orvex::storagetool::commands::transfers {

// Answers each request with `answer` (which may throw, as an out-of-memory
// sender would); from any thread when `answer` may be called so.
class AnsweringSender : public vltclient::HttpSender {
 public:
  using Answer = std::function<vltclient::Result<vltclient::HttpReply>(const vltclient::HttpRequest&)>;
  explicit AnsweringSender(Answer answer) : answer_(std::move(answer)) {}
  vltclient::Result<vltclient::HttpReply> Send(const vltclient::HttpRequest& request) override {
    return answer_(request);
  }

 private:
  Answer answer_;
};

// A reply of `status` carrying `body`.
inline vltclient::HttpReply ReplyOf(int status, std::string body) {
  vltclient::HttpReply reply;
  reply.statusCode = status;
  reply.status = std::to_string(status) + " Status";
  reply.body = std::make_unique<vltclient::StringReader>(std::move(body));
  return reply;
}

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
