#include "storagetool/commands/transfers/rename_moves.h"

#include <gtest/gtest.h>

#include "storagetool/commands/transfers/scripted_client_test_support.h"

namespace orvex::storagetool::commands::transfers {

namespace {

using vltclient::FakeReply;

const FakeReply kOk{200, {}, ""};
const FakeReply kMissing{404, {}, "<Error><Code>NoSuchKey</Code><Message>no folder</Message></Error>"};
const FakeReply kDenied{403, {}, "<Error><Code>AccessDenied</Code><Message>denied</Message></Error>"};
const FakeReply kBroken{500, {}, "<Error><Code>InternalError</Code><Message>boom</Message></Error>"};

// "POST /b/new/deep/f" style: method, then the URL path without the host.
std::string Call(const vltclient::FakeSender::Sent& s) {
  const std::string& url = s.request.url;
  const auto path = url.find('/', url.find("://") + 3);
  return s.request.method + " " + url.substr(path, url.find('?') - path);
}

TEST(DoRenameTest, AMissingFolderIsMadeOnceAndTheRenameSentAgain) {
  const struct {
    const char* name;
    std::string newKey;
    std::vector<FakeReply> replies;
    std::vector<std::string> calls;
    int status;  // 0: success
  } cases[] = {
      {"renamed at once", "new/deep/f", {kOk}, {"POST /b/f"}, 0},
      {"folder made", "new/deep/f", {kMissing, kOk, kOk}, {"POST /b/f", "PUT /b/new/deep/", "POST /b/f"}, 0},
      {"second rename refused", "new/deep/f", {kMissing, kOk, kDenied}, {"POST /b/f", "PUT /b/new/deep/", "POST /b/f"},
       404},
      {"folder not made", "new/f", {kMissing, kBroken}, {"POST /b/f", "PUT /b/new/"}, 404},
      {"no folder in the new key", "g", {kMissing}, {"POST /b/f"}, 404},
      {"another refusal", "new/f", {kDenied}, {"POST /b/f"}, 403},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto sender = std::make_shared<vltclient::FakeSender>();
    auto client = ScriptedClient(sender, c.replies);
    ASSERT_TRUE(client);
    auto renamed = doRename(*client, {"b", "f", c.newKey, ""}, {});
    std::vector<std::string> calls;
    for (const auto& s : sender->sent) calls.push_back(Call(s));
    EXPECT_EQ(calls, c.calls);
    if (c.status == 0) {
      EXPECT_TRUE(renamed) << renamed.error().Message();
    } else {
      ASSERT_FALSE(renamed);
      ASSERT_NE(renamed.error().Service(), nullptr);
      EXPECT_EQ(renamed.error().Service()->StatusCode, c.status) << "the first rename's error stands";
    }
    ASSERT_FALSE(sender->sent.empty());
    const std::string& url = sender->sent[0].request.url;
    EXPECT_NE(url.find("rename"), std::string::npos) << url;
    std::string name;
    for (char ch : c.newKey) name += ch == '/' ? std::string("%2F") : std::string(1, ch);
    EXPECT_NE(url.find("name=" + name), std::string::npos) << url;
  }
}

TEST(DoRenameTest, AFolderIsRenamedAsAFolder) {
  auto sender = std::make_shared<vltclient::FakeSender>();
  auto client = ScriptedClient(sender, {kOk});
  ASSERT_TRUE(client);
  EXPECT_TRUE(doRenameDir(*client, {"b", "a/src", "x/src", ""}, {}));
  ASSERT_EQ(sender->sent.size(), 1u);
  EXPECT_EQ(Call(sender->sent[0]), "POST /b/a/src/");
  EXPECT_NE(sender->sent[0].request.url.find("name=x%2Fsrc%2F"), std::string::npos) << sender->sent[0].request.url;
}

}  // namespace
}  // namespace orvex::storagetool::commands::transfers
