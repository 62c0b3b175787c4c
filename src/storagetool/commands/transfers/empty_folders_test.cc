#include "storagetool/commands/transfers/empty_folders.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>

#include <gtest/gtest.h>

#include "storagetool/commands/transfers/scripted_client_test_support.h"

namespace orvex::storagetool::commands::transfers {

namespace {

// Answers listings of a folder tree by their prefix and marker (each folder
// may be listed from several threads at once) and records the deletes in
// the order they came.
class TreeSender : public vltclient::HttpSender {
 public:
  // prefix -> pages, each the sub-folders it lists; a page but the last is
  // truncated and names no next marker.
  std::map<std::string, std::vector<std::vector<std::string>>> tree;
  std::string failing;  // a prefix whose listing fails
  // A prefix whose listing throws, and a folder whose delete throws.
  std::string throwingListing, throwingDelete;

  vltclient::Result<vltclient::HttpReply> Send(const vltclient::HttpRequest& request) override {
    std::lock_guard lock(mu_);
    vltclient::HttpReply reply;
    reply.statusCode = 200;
    reply.status = "200 OK";
    std::string body;
    if (request.method == "DELETE") {
      const auto path = request.url.find('/', request.url.find("://") + 3);
      const std::string key = request.url.substr(path + 3);  // after "/b/"
      if (key == throwingDelete) throw std::bad_alloc();
      deletes.push_back(key);
      reply.statusCode = 204;
      reply.status = "204 No Content";
    } else {
      const std::string prefix = param(request.url, "prefix"), marker = param(request.url, "marker");
      if (request.url.find("delimiter=%2F") == std::string::npos) ADD_FAILURE() << request.url;
      if (prefix == throwingListing) throw std::runtime_error("listing broke");
      if (prefix == failing) {
        reply.statusCode = 500;
        reply.status = "500 Internal Server Error";
        body = "<Error><Code>InternalError</Code><Message>boom</Message></Error>";
      } else {
        const auto& pages = tree[prefix];
        size_t page = 0;
        while (!marker.empty() && page < pages.size() && (pages[page].empty() || pages[page].back() != marker)) ++page;
        if (!marker.empty()) ++page;
        const bool truncated = page + 1 < pages.size();
        body = "<ListBucketResult><Name>b</Name><Prefix>" + prefix + "</Prefix><IsTruncated>" +
               (truncated ? "true" : "false") + "</IsTruncated>";
        if (page < pages.size()) {
          for (const auto& sub : pages[page]) body += "<CommonPrefixes><Prefix>" + sub + "</Prefix></CommonPrefixes>";
        }
        body += "</ListBucketResult>";
      }
    }
    reply.body = std::make_unique<vltclient::StringReader>(body);
    return reply;
  }

  std::vector<std::string> deletes;

 private:
  static std::string param(const std::string& url, const std::string& name) {
    const auto at = url.find(name + "=");
    if (at == std::string::npos) return "";
    const std::string v = url.substr(at + name.size() + 1, url.find('&', at) - at - name.size() - 1);
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
      if (v.compare(i, 3, "%2F") == 0) {
        out += '/';
        i += 2;
      } else {
        out += v[i];
      }
    }
    return out;
  }
  std::mutex mu_;
};

size_t At(const std::vector<std::string>& order, const std::string& key) {
  return size_t(std::find(order.begin(), order.end(), key) - order.begin());
}

class EmptyFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sender_ = std::make_shared<TreeSender>();
    sender_->tree = {
        {"p/", {{"p/a/", "p/b/"}}},
        {"p/a/", {{"p/a/x/"}}},
        // A truncated page without a next marker goes on after its last entry.
        {"p/b/", {{"p/b/1/"}, {"p/b/2/"}}},
        {"p", {{"p/"}}},
    };
    client_ = ScriptedClient(sender_);
    ASSERT_TRUE(client_);
  }

  vltclient::Result<> Clean(const std::string& prefix, std::atomic<int64_t>& folders) {
    return cleanEmptyDir(*client_, {"b", prefix, "", {}}, folders);
  }

  std::shared_ptr<TreeSender> sender_;
  std::unique_ptr<vltclient::VltClient> client_;
};

TEST_F(EmptyFoldersTest, EveryFolderGoesAfterTheFoldersBeneathIt) {
  for (const std::string prefix : {"p/", "p"}) {
    SCOPED_TRACE(prefix);
    sender_->deletes.clear();
    std::atomic<int64_t> folders{0};
    ASSERT_TRUE(Clean(prefix, folders));
    const auto& order = sender_->deletes;
    EXPECT_EQ(std::set<std::string>(order.begin(), order.end()),
              (std::set<std::string>{"p/", "p/a/", "p/a/x/", "p/b/", "p/b/1/", "p/b/2/"}));
    EXPECT_EQ(order.size(), 6u) << "the prefix without its \"/\" names no folder";
    EXPECT_EQ(folders.load(), 6);
    EXPECT_EQ(order.back(), "p/");
    EXPECT_LT(At(order, "p/a/x/"), At(order, "p/a/"));
    EXPECT_LT(At(order, "p/b/1/"), At(order, "p/b/"));
    EXPECT_LT(At(order, "p/b/2/"), At(order, "p/b/"));
  }
}

TEST_F(EmptyFoldersTest, AFailedListingIsTheErrorAndKeepsTheFoldersAboveIt) {
  sender_->failing = "p/a/x/";
  std::atomic<int64_t> folders{0};
  auto cleaned = Clean("p/", folders);
  ASSERT_FALSE(cleaned);
  ASSERT_NE(cleaned.error().Service(), nullptr);
  EXPECT_EQ(cleaned.error().Service()->StatusCode, 500);
  auto order = sender_->deletes;
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<std::string>{"p/b/", "p/b/1/", "p/b/2/"}));
}

// A listing or a delete that throws is the run's error, never a run that
// waits forever or ends the process; a folder whose listing threw is kept
// with the folders above it, as after a refused listing.
TEST_F(EmptyFoldersTest, AListingOrADeleteThatThrowsIsTheError) {
  const struct {
    const char* name;
    std::string listing, remove;  // the prefix whose listing throws, the folder whose delete does
    std::string error;
    std::vector<std::string> deleted;
  } cases[] = {
      {"listing", "p/a/x/", "", "listing broke", {"p/b/", "p/b/1/", "p/b/2/"}},
      {"delete", "", "p/a/x/", std::bad_alloc().what(), {"p/", "p/a/", "p/b/", "p/b/1/", "p/b/2/"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sender_->deletes.clear();
    sender_->throwingListing = c.listing;
    sender_->throwingDelete = c.remove;
    std::atomic<int64_t> folders{0};
    auto cleaned = Clean("p/", folders);
    ASSERT_FALSE(cleaned);
    EXPECT_EQ(cleaned.error().Message(), c.error);
    auto order = sender_->deletes;
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, c.deleted);
  }
}

}  // namespace
}  // namespace orvex::storagetool::commands::transfers
