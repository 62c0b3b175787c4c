/*
 * Tests the common base of the share commands in three groups. The first feeds canned pages to
 * listOverSignedUrl and compares the queries it sent. The second parses words for the download
 * command and looks at the members they land in. The third runs whole commands that fail early and
 * compares the returned error as well as the console output. A fake sender and a fake console take
 * the place of network and terminal, so replies and typed answers are set before a run starts.
 */
#include "storagetool/commands/share/share_command.h"

#include <gtest/gtest.h>

#include <memory>

#include "storagetool/framework/declared_options.h"
#include "storagetool/framework/flag_set.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/run_context_test_support.h"
#include "storagetool/commands/share/download.h"
#include "storagetool/commands/share/share_code.h"
#include "storagetool/commands/share/share_cp.h"
#include "storagetool/commands/share/share_ls.h"
#include "storagetool/commands/share/share_test_support.h"
#include "vltclient/fake_sender.h"

namespace orvex::storagetool::commands::share {

using namespace framework;
namespace {

using vltclient::FakeReply;

// Builds one XML listing reply for bucket b. An empty `next` leaves the NextMarker element out
// altogether, so the listing has to go on from the last key. Keys enter the XML unescaped and must
// not hold "&" or "<".
FakeReply Page(const std::vector<std::string>& keys, bool truncated, const std::string& next = "") {
  std::string xml = "<ListBucketResult><Name>b</Name>";
  xml += std::string("<IsTruncated>") + (truncated ? "true" : "false") + "</IsTruncated>";
  if (!next.empty()) xml += "<NextMarker>" + next + "</NextMarker>";
  for (const auto& k : keys) {
    xml += "<Contents><Key>" + k + "</Key><LastModified>2023-01-01T00:00:00.000Z</LastModified><Size>1</Size></Contents>";
  }
  return {200, {}, xml + "</ListBucketResult>"};
}

// Each call of List runs one listing with its own client and overwrites failure_, so the error has
// to be checked before List is called again.
class SignedListingTest : public ::testing::Test {
 protected:
  // The query of every request the listing sent, after the common URL.
  std::vector<std::string> List(const std::vector<FakeReply>& replies, int pages) {
    auto sender = std::make_shared<vltclient::FakeSender>();
    // Queued in page order, one reply for each request a case expects.
    for (const auto& r : replies) sender->Push(r);
    // With no retries a failed request is sent once, so it cannot add queries to the comparison.
    auto client = vltclient::VltClient::NewWithSender("", "", "http://127.0.0.1:9", {vltclient::WithMaxRetryCount(0)},
                                                      sender);
    EXPECT_TRUE(client);
    const std::string common = "http://127.0.0.1:9/b/?Signature=s&";
    int asked = 0;
    failure_ = listOverSignedUrl(
        **client, common, "http://127.0.0.1:9/b?Signature=s", "",
        [&] { return PageRequest{2, ++asked == pages}; },
        [](const vltclient::ListObjectsOutput&, bool) { return true; });
    std::vector<std::string> queries;
    // Cuts at the first "?", so each query still begins with the "Signature=s&" of the common URL.
    for (const auto& s : sender->sent) queries.push_back(s.request.url.substr(s.request.url.find('?') + 1));
    return queries;
  }

  std::optional<vltclient::Error> failure_;
};

TEST_F(SignedListingTest, TruncatedPagesWithoutANextMarkerGoOnAfterTheirLastKeyOrFail) {
  // Without a next marker the last key "d/b" is sent, escaped as "d%2Fb". The last two cases
  // differ only in the page: after the keys a and b the listing could move on and simply stops,
  // while an empty truncated page is an error even though no further page is wanted.
  const struct {
    const char* name;
    std::vector<FakeReply> replies;
    int pages;  // the page marked last
    std::vector<std::string> queries;
    bool fails = false;
  } cases[] = {
      {"next marker", {Page({"a", "b"}, true, "b"), Page({"c"}, false)}, 0,
       {"Signature=s&max-keys=2", "Signature=s&marker=b&max-keys=2"}},
      {"no next marker", {Page({"a", "d/b"}, true), Page({"c"}, false)}, 0,
       {"Signature=s&max-keys=2", "Signature=s&marker=d%2Fb&max-keys=2"}},
      // The same first page would come again.
      {"truncated and empty: the listing fails", {Page({}, true)}, 0, {"Signature=s&max-keys=2"}, true},
      {"the last page asked for", {Page({"a", "b"}, true)}, 1, {"Signature=s&max-keys=2"}},
      {"the last page asked for, truncated and empty", {Page({}, true)}, 1, {"Signature=s&max-keys=2"}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(List(c.replies, c.pages), c.queries) << c.name;
    EXPECT_EQ(bool(failure_), c.fails) << c.name;
  }
}

// The pages name the next markers a, b and a. Following the third would repeat the second request,
// so the listing ends after three requests, and the error names b, the marker sent last.
TEST_F(SignedListingTest, MarkersThatComeRoundAgainEndTheListingWithAnError) {
  const auto queries = List({Page({"a"}, true, "a"), Page({"b"}, true, "b"), Page({"a"}, true, "a")}, 0);
  EXPECT_EQ(queries, (std::vector<std::string>{"Signature=s&max-keys=2", "Signature=s&marker=a&max-keys=2",
                                               "Signature=s&marker=b&max-keys=2"}));
  // Ends the test when there is no error, since the line below would then read an empty optional.
  ASSERT_TRUE(failure_);
  EXPECT_EQ(failure_->Message(), "the listing of bucket [b] did not move on after marker [b]");
}

// The download options a share command declares land in the members of
// the share group, and every parse starts again from the defaults.
TEST(ShareCommandTest, DeclaredDownloadOptionsFillTheShareGroup) {
  EXPECT_EQ(BindingFaults(kDownload), std::vector<std::string>{});
  // The second run has the same two positional words but no options, so it shows the defaults.
  // Part size and threshold are still the typed text here, which is why "auto" and "100" are
  // compared as strings.
  struct Run {
    std::vector<std::string> words;
    bool dryRun, update, verifyLength, verifyMd5;
    int parallel;
    std::string partSize, threshold, checkpointDir, tempFileDir;
  } runs[] = {
      {{"-dryRun", "-u", "-vlength", "-vmd5", "-p=3", "-ps=auto", "-threshold=100", "-cpd=cp", "-tempFileDir=tmp",
        "http://127.0.0.1:9/b/k", "out"},
       true, true, true, true, 3, "auto", "100", "cp", "tmp"},
      {{"http://127.0.0.1:9/b/k", "out"}, false, false, false, false, 0, "", "", "", ""},
  };
  for (const Run& r : runs) {
    // A new arguments object per run keeps the first run's values out of the second. `args` refers
    // into it, so `fresh` has to live until the last check.
    auto fresh = kDownload.run.typed.make();
    // The cast is valid only because this command's maker creates a DownloadArgs; with another
    // spec the type has to change too.
    const ShareArgs& args = static_cast<const DownloadArgs*>(fresh.get())->share;
    FlagSet flags;
    // Binds the flags to members inside `fresh`, so Parse writes straight into what `args` refers
    // to.
    DeclareOptions(kDownload, {}, {}, fresh.get(), flags);
    ASSERT_TRUE(flags.Parse(r.words));
    EXPECT_EQ(args.transfer.dryRun, r.dryRun);
    EXPECT_EQ(args.transfer.update, r.update);
    EXPECT_EQ(args.transfer.verifyLength, r.verifyLength);
    EXPECT_EQ(args.transfer.verifyMd5, r.verifyMd5);
    EXPECT_EQ(args.transfer.parallel, r.parallel);
    EXPECT_EQ(args.transfer.partSize, r.partSize);
    EXPECT_EQ(args.transfer.threshold, r.threshold);
    EXPECT_EQ(args.transfer.checkpointDir, r.checkpointDir);
    EXPECT_EQ(args.transfer.tempFileDir, r.tempFileDir);
  }
}

// The failures of a run before its first request: the text each carries,
// and what the run's console got first. A failure that comes before the
// authorized prefix is told again is printed by the run right then, so it
// carries no text of its own any more.
TEST(ShareRunTest, FailuresCarryTheirTextOrArePrintedBeforeThePrefixIsToldAgain) {
  // The query's "prefix=docs%2F" is the source of the "docs/" expected in the messages below.
  const std::string url = "https://b.example/?AccessKeyId=ak&Policy=cA%3D%3D&Signature=s&prefix=docs%2F";
  // Made at run time and put into the words of the cases; the access code matches the
  // "-ac=access-88" they pass.
  auto code = aesEncryptV2Token(url, "access-88");
  ASSERT_TRUE(code) << code.error().Error();
  const std::string prefix = "The authorized prefix is [docs/]\n\n";
  const std::string invalidArgs = "Error: Invalid args, please refer to help doc";
  // `carried` is the start of the returned error's text, empty when it must carry none, while
  // `printed` is the whole console output. A bad -format comes after one prefix line and is
  // carried; a bad -prefix, -bf or -key is printed between two prefix lines.
  struct Case {
    std::string name;
    const framework::CommandSpec* spec;
    std::vector<std::string> words;
    std::deque<std::string> answers;
    std::string carried, printed;
  } cases[] = {
      {"share-ls without a code", &kShareLs, {}, {}, invalidArgs, ""},
      {"share-cp without a folder", &kShareCp, {*code}, {}, invalidArgs, ""},
      {"download without a file", &kDownload, {"http://127.0.0.1:9/b/k"}, {}, invalidArgs, ""},
      {"download of no URL", &kDownload, {"no-url", "out"}, {}, "Error: Invalid resource url [no-url]", ""},
      {"a short access code typed",
       &kShareLs,
       {*code},
       {"short"},
       "Error: Invalid access code, the length [5] must greater than or equal to 8 and less than or equal to 18",
       "Please input your access code:\n"},
      {"share-ls with a bad format",
       &kShareLs,
       {"-ac=access-88", "-format=json", *code},
       {},
       "Error: Invalid format [json], possible values are:[default]",
       prefix},
      {"share-ls outside the prefix",
       &kShareLs,
       {"-ac=access-88", "-prefix=other", *code},
       {},
       "",
       prefix + "Error: Invalid prefix [other], must start with [docs/]\n" + prefix},
      {"share-ls with a bad bytes format",
       &kShareLs,
       {"-ac=access-88", "-bf=kb", *code},
       {},
       "",
       prefix + "Error: Invalid bf [kb], possible values are:[human-readable|raw]\n" + prefix},
      {"share-cp outside the prefix",
       &kShareCp,
       {"-ac=access-88", "-key=other/k", *code, "out"},
       {},
       "",
       prefix + "Error: Invalid key [other/k], must start with [docs/]\n" + prefix},
  };
  for (const Case& c : cases) {
    framework::fakes::FakeConsole console;
    // Only one case supplies an answer: "short" has 5 bytes, below the 8 that version 2 demands,
    // so the prompt appears and the typed code is then refused.
    console.answers = c.answers;
    // `run` only points to the console, which is declared first and so outlives it.
    framework::fakes::TestRun run;
    run.console = &console;
    framework::RunContext ctx = run.context();
    auto r = testing::RunLine(*c.spec, c.words, ctx);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().kind, common::ErrKind::InvalidArgs) << c.name;
    // In the table a carried text and a printed error exclude each other, so no failure is
    // reported twice.
    if (c.carried.empty()) {
      EXPECT_FALSE(assist::CarriesText(r.error())) << c.name << ": " << r.error().Error();
    } else {
      EXPECT_TRUE(r.error().Error().starts_with(c.carried)) << c.name << ": " << r.error().Error();
    }
    // Compared in full, so an extra line, a second prompt or a changed order fails the case.
    EXPECT_EQ(console.out, c.printed) << c.name;
  }
}

}  // namespace
}  // namespace orvex::storagetool::commands::share
