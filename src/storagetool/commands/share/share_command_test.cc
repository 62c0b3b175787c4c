#include "storagetool/commands/share/share_command.h"

#include <gtest/gtest.h>

#include <memory>

#include "storagetool/command/client_setup.h"
#include "vltclient/fake_sender.h"

namespace orvex::storagetool::commands::share {

using namespace command;
namespace {

using vltclient::FakeReply;

FakeReply Page(const std::vector<std::string>& keys, bool truncated, const std::string& next = "") {
  std::string xml = "<ListBucketResult><Name>b</Name>";
  xml += std::string("<IsTruncated>") + (truncated ? "true" : "false") + "</IsTruncated>";
  if (!next.empty()) xml += "<NextMarker>" + next + "</NextMarker>";
  for (const auto& k : keys) {
    xml += "<Contents><Key>" + k + "</Key><LastModified>2023-01-01T00:00:00.000Z</LastModified><Size>1</Size></Contents>";
  }
  return {200, {}, xml + "</ListBucketResult>"};
}

class SignedListingTest : public ::testing::Test {
 protected:
  void TearDown() override { SetVltClientForTest(nullptr); }

  // The query of every request the listing sent, after the common URL.
  std::vector<std::string> List(const std::vector<FakeReply>& replies, int pages) {
    auto sender = std::make_shared<vltclient::FakeSender>();
    for (const auto& r : replies) sender->Push(r);
    auto client = vltclient::VltClient::NewWithSender("", "", "http://127.0.0.1:9", {vltclient::WithMaxRetryCount(0)},
                                                      sender);
    EXPECT_TRUE(client);
    SetVltClientForTest(std::shared_ptr<vltclient::VltClient>(std::move(*client)));
    const std::string common = "http://127.0.0.1:9/b/?Signature=s&";
    int asked = 0;
    failure_ = listOverSignedUrl(
        common, "http://127.0.0.1:9/b?Signature=s", "",
        [&] { return PageRequest{2, ++asked == pages}; },
        [](const vltclient::ListObjectsOutput&, bool) { return true; });
    std::vector<std::string> queries;
    for (const auto& s : sender->sent) queries.push_back(s.request.url.substr(s.request.url.find('?') + 1));
    return queries;
  }

  std::optional<vltclient::Error> failure_;
};

TEST_F(SignedListingTest, TruncatedPagesWithoutANextMarkerGoOnAfterTheirLastKey) {
  const struct {
    const char* name;
    std::vector<FakeReply> replies;
    int pages;  // the page marked last
    std::vector<std::string> queries;
  } cases[] = {
      {"next marker", {Page({"a", "b"}, true, "b"), Page({"c"}, false)}, 0,
       {"Signature=s&max-keys=2", "Signature=s&marker=b&max-keys=2"}},
      {"no next marker", {Page({"a", "d/b"}, true), Page({"c"}, false)}, 0,
       {"Signature=s&max-keys=2", "Signature=s&marker=d%2Fb&max-keys=2"}},
      {"truncated and empty: stop", {Page({}, true)}, 0, {"Signature=s&max-keys=2"}},
      {"the last page asked for", {Page({"a", "b"}, true)}, 1, {"Signature=s&max-keys=2"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(List(c.replies, c.pages), c.queries) << c.name;
    EXPECT_FALSE(failure_) << c.name;
  }
}

TEST_F(SignedListingTest, MarkersThatComeRoundAgainEndTheListingWithAnError) {
  const auto queries = List({Page({"a"}, true, "a"), Page({"b"}, true, "b"), Page({"a"}, true, "a")}, 0);
  EXPECT_EQ(queries, (std::vector<std::string>{"Signature=s&max-keys=2", "Signature=s&marker=a&max-keys=2",
                                               "Signature=s&marker=b&max-keys=2"}));
  ASSERT_TRUE(failure_);
  EXPECT_EQ(failure_->Message(), "the listing of bucket [b] did not move on after marker [b]");
}

}  // namespace
}  // namespace orvex::storagetool::commands::share
