// check -r and mv -r: an object whose task throws (out of memory, say)
// fails that object as a refused one does: counted, in the failed report
// with the failure's text, and the run ends uncompleted; the other object
// still goes.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "common/test_support.h"
#include "storagetool/commands/transfers/answered_line_test_support.h"
#include "storagetool/commands/transfers/check.h"
#include "storagetool/commands/transfers/mv.h"

namespace orvex::storagetool::commands::transfers {
namespace {

// The bucket src-b holds p/bad and p/good; every other bucket is there and
// every object is 1 byte with the tag "e". `throws` picks the requests that
// throw.
AnsweringSender::Answer Buckets(std::function<bool(const vltclient::HttpRequest&)> throws) {
  return [throws](const vltclient::HttpRequest& request) -> vltclient::Result<vltclient::HttpReply> {
    if (throws(request)) throw std::bad_alloc();
    if (request.method == "HEAD") {
      vltclient::HttpReply reply = ReplyOf(200, "");
      reply.headers["Content-Length"] = {"1"};
      return reply;
    }
    if (request.method == "PUT") return ReplyOf(200, "<CopyObjectResult><ETag>\"e\"</ETag></CopyObjectResult>");
    if (request.method == "DELETE") return ReplyOf(204, "");
    if (request.url.find("prefix=") == std::string::npos) return ReplyOf(200, "");
    std::string page = "<ListBucketResult><Name>src-b</Name><IsTruncated>false</IsTruncated>";
    for (const char* key : {"p/bad", "p/good"}) {
      page += std::string("<Contents><Key>") + key + "</Key><ETag>\"e\"</ETag><Size>1</Size></Contents>";
    }
    return ReplyOf(200, page + "</ListBucketResult>");
  };
}

bool Names(const vltclient::HttpRequest& request, const std::string& method, const std::string& part) {
  return request.method == method && request.url.find(part) != std::string::npos;
}

TEST(ThrownTask, FailsItsObjectAndTheRun) {
  const std::string oom = std::bad_alloc().what();
  const struct {
    const char* name;
    const framework::CommandSpec* spec;
    std::vector<std::string> words;  // before -o and the URLs
    std::string to;                  // the destination URL
    std::function<bool(const vltclient::HttpRequest&)> throws;
    std::string record;
  } cases[] = {
      {"check", &kCheck, {"-r", "-f", "-vlength"}, "vlt://dst-b/p/",
       [](const vltclient::HttpRequest& r) { return Names(r, "HEAD", "dst-b/p/p/bad"); },
       "1B, vlt://src-b/p/bad --> vlt://dst-b/p/p/bad, n/a, status [0], error code [], error message [" + oom +
           "], request id []"},
      {"mv", &kMv, {"-r", "-f"}, "vlt://dst-b/q/",
       [](const vltclient::HttpRequest& r) { return Names(r, "PUT", "dst-b/q/p/bad"); },
       "n/a, vlt://src-b/p/bad --> vlt://dst-b/q/p/bad, n/a, status [0], error code [], error message [" + oom +
           "], request id []"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    testing_support::EnvGuard home("HOME", dir.path().c_str());
    std::vector<std::string> words = c.words;
    words.insert(words.end(), {"-o=" + dir.path() + "/out", "vlt://src-b/p/", c.to});
    AnsweredLine line;
    auto r = line.run(*c.spec, words, Buckets(c.throws));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, common::ErrKind::Uncompleted);
    EXPECT_EQ(line.test.counters.FailedCount, 1);
    EXPECT_EQ(line.test.counters.SucceedCount, 1);
    const std::string failed = FailedReportIn(dir.path() + "/out");
    EXPECT_NE(failed.find(c.record), std::string::npos) << failed;
  }
}

}  // namespace
}  // namespace orvex::storagetool::commands::transfers
