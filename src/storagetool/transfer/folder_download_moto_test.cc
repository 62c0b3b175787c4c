// Folder downloads against the loopback S3 server: the command's name and
// time filters, the question per object and the folder-by-folder listing.
#include <fstream>
#include <map>
#include <mutex>
#include <set>

#include "storagetool/transfer/folder_download.h"
#include "storagetool/transfer/transfer_test_support.h"

namespace orvex::storagetool::transfer {
namespace {

namespace fs = std::filesystem;

class FolderDownloadOnServer : public testing::TransferOnServer {
 protected:
  void SetUp() override {
    TransferOnServer::SetUp();
    settings.maxRetryCount = 0;
    out = dir / "out";
    fs::create_directories(out);
  }
  // Each file holds its own name; a folder object (a key ending in "/") nothing.
  void put(std::initializer_list<const char*> keys) {
    std::string code;
    for (std::string key : keys)
      code += "s3.put_object(Bucket=b, Key='" + key + "', Body=b'" + (key.ends_with("/") ? "" : key) + "')\n";
    ASSERT_EQ(oracle(code + "print('ok')"), "ok\n");
  }
  // The files and folders written below `out`, relative to it.
  std::set<std::string> written() {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(out))
      names.insert(fs::relative(e.path(), out).string() + (e.is_directory() ? "/" : ""));
    return names;
  }
  Result<> run(FolderDownloadOptions options, const std::string& prefix = "d/") {
    Engine engine(*client, counters, settings);
    options.report = [&](const std::string& key, const std::string&, const Result<DownloadOutcome>& outcome) {
      std::lock_guard lock(mu);
      outcomes[key] = outcome ? "ok" : outcome.error().message;
    };
    return downloadDir(engine, bucket, prefix, out.string(), options);
  }
  fs::path out;
  std::mutex mu;
  std::map<std::string, std::string> outcomes;
};

TEST_F(FolderDownloadOnServer, NameAndTimeFiltersOfTheCommand) {
  put({"d/a.txt", "d/b.log", "d/skip.txt", "d/sub/c.txt", "d/empty/"});
  struct Case {
    std::vector<std::string> includes, excludes;
    std::string timeRange;
    bool matchFolder;
    std::set<std::string> files;
  } cases[] = {
      // Folder objects are created whatever the filters, unless -mf.
      {{"*.txt"}, {"*skip*"}, "", false, {"d/", "d/a.txt", "d/empty/", "d/sub/", "d/sub/c.txt"}},
      {{"*.txt"}, {"*skip*"}, "", true, {"d/", "d/a.txt", "d/sub/", "d/sub/c.txt"}},
      {{}, {"*.txt"}, "", false, {"d/", "d/b.log", "d/empty/"}},
      // Every object is newer than the range.
      {{}, {}, "*-20200101000000", false, {"d/", "d/empty/"}},
      {{}, {}, "20200101000000-*", false, {"d/", "d/a.txt", "d/b.log", "d/empty/", "d/skip.txt", "d/sub/", "d/sub/c.txt"}},
  };
  for (const Case& c : cases) {
    fs::remove_all(out);
    fs::create_directories(out);
    testing::FilterOptions filter{c.includes, c.excludes};
    filter.range(c.timeRange).matchFolder = c.matchFolder;
    FolderDownloadOptions options;
    options.filters = testing::filtersOf(filter);
    EXPECT_TRUE(run(options)) << c.timeRange;
    EXPECT_EQ(written(), c.files) << c.timeRange << " mf " << c.matchFolder;
  }
  std::ifstream file(out / "d" / "sub" / "c.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "d/sub/c.txt");
}

TEST_F(FolderDownloadOnServer, WithoutForceEveryFileIsAskedFor) {
  put({"d/a.txt", "d/b.txt", "d/f/"});
  std::vector<std::string> prompts;
  FolderDownloadOptions options;
  options.filters.force = false;
  options.jobs = 1;
  options.filters.ask = [&](std::string_view prompt) {
    prompts.emplace_back(prompt);
    return prompt.find("[d/a.txt]") != std::string_view::npos;
  };
  ASSERT_TRUE(run(options));
  EXPECT_EQ(written(), (std::set<std::string>{"d/", "d/a.txt", "d/f/"}));
  ASSERT_EQ(prompts.size(), 2u);  // folder objects are not asked for
  EXPECT_EQ(prompts[0], "Do you want download key [d/a.txt] in the bucket [" + bucket + "] to [" +
                            (out / "d" / "a.txt").string() + "] ? Please input (y/n) to confirm:");
  EXPECT_EQ(outcomes.count("d/b.txt"), 0u);
}

TEST_F(FolderDownloadOnServer, FolderByFolderListingFindsTheSameObjects) {
  put({"d/a", "d/x/b", "d/x/y/c", "d/x/y/z/", "d/x-sibling", "d/w/e", "d/x//hole", "other/f"});
  FolderDownloadOptions options;
  options.byFolder = true;
  auto byFolder = run(options);
  std::set<std::string> seen = written();
  auto byFolderOutcomes = outcomes;

  fs::remove_all(out);
  fs::create_directories(out);
  outcomes.clear();
  options.byFolder = false;
  auto flat = run(options);
  EXPECT_EQ(seen, written());
  EXPECT_EQ(byFolderOutcomes, outcomes);
  // The key with an empty segment is refused either way.
  ASSERT_FALSE(byFolder);
  ASSERT_FALSE(flat);
  EXPECT_EQ(outcomes["d/x//hole"], "Cannot download the specified key [d/x//hole] in the bucket [" + bucket + "]");
  EXPECT_TRUE(seen.count("d/x/y/c") && seen.count("d/x/y/z/") && seen.count("d/x-sibling") && !seen.count("other/"));
}

TEST_F(FolderDownloadOnServer, AnAbortStopsTheScanAndTheObjectsAlreadyHandedOn) {
  put({"d/a", "d/b", "d/c"});
  FolderDownloadOptions options;
  options.jobs = 1;
  // Aborted once the first object is done. Whether the scan hands on more
  // before it sees that depends on timing; what it hands on is not sent.
  options.aborted = [&] {
    std::lock_guard lock(mu);
    return outcomes.count("d/a") > 0;
  };
  auto got = run(options);
  EXPECT_EQ(written(), (std::set<std::string>{"d/", "d/a"}));
  EXPECT_EQ(outcomes["d/a"], "ok");
  for (const auto& [key, outcome] : outcomes) {
    if (key != "d/a") {
      EXPECT_EQ(outcome, "AbortError") << key;
    }
  }
  // Objects left unlisted are no failures; objects recorded as aborted are.
  EXPECT_EQ(bool(got), outcomes.size() == 1);
}

}  // namespace
}  // namespace orvex::storagetool::transfer
