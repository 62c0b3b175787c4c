// How a folder upload finds its entries, against the loopback S3 server:
// the parallel scan and the sequential walk give the same objects, a deep
// tree does not wedge one worker, the folder-wide access-time rule, and the
// snapshot kept by the upload itself.
#include <sys/stat.h>

#include <future>
#include <map>

#include <fmt/format.h>

#include "storagetool/progress/context.h"
#include "storagetool/transfer/access_time_check.h"
#include "storagetool/transfer/folder_upload.h"
#include "storagetool/transfer/transfer_test_support.h"

namespace orvex::storagetool::transfer {
namespace {

namespace fs = std::filesystem;

// Sets the access and modification seconds of `path`.
void setTimes(const fs::path& path, time_t accessed, time_t modified) {
  // Nanoseconds are zero, so a test can compare whole seconds. A failed ASSERT ends only this
  // helper, not the test that called it.
  struct timespec times[2] = {{accessed, 0}, {modified, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Fixture whose helpers start uploads, collect what the callbacks report and list what the bucket
// holds. The callbacks may run on upload threads, so they and failures() take mu.
class UploadScanOnServer : public testing::TransferOnServer {
 protected:
  // Returns the Python list as printed, sorted by key, such as "['a/:0', 'a/f:5']" and a newline;
  // an empty bucket gives "[]\n". Expected texts must include that newline.
  std::string keys(const std::string& prefix = "") {
    return oracle("print(sorted(o['Key'] + ':' + str(o['Size']) for o in s3.list_objects(Bucket=b, Prefix='" + prefix +
                  "').get('Contents', [])))");
  }
  // One S3 listing returns at most 1000 objects, far more than any test here stores, so a single
  // pass is enough.
  void emptyBucket() {
    oracle("for o in s3.list_objects(Bucket=b).get('Contents', []):\n    s3.delete_object(Bucket=b, Key=o['Key'])\n");
  }
  // The callbacks capture this, so the options must not be used after the fixture is gone. A test
  // may still change jobs or add filters to the returned copy.
  FolderUploadOptions counting() {
    FolderUploadOptions options;
    options.jobs = 3;
    options.report = [this](const std::string& path, const std::string&, const Result<>& outcome) {
      std::lock_guard lock(mu);
      outcomes[path] = outcome ? "ok" : outcome.error().message;
    };
    options.skipped = [this](const std::string& path, const std::string&, int64_t) {
      std::lock_guard lock(mu);
      outcomes[path] = "skipped";
    };
    return options;
  }
  // The outcomes other than success and skip, for failure messages.
  std::string failures() {
    std::lock_guard lock(mu);
    std::string text;
    for (const auto& [path, outcome] : outcomes)
      if (outcome != "ok" && outcome != "skipped") text += path + ": " + outcome + "\n";
    return text;
  }
  // Keyed by local path: a second report for a path replaces the first, and entries stay from one
  // run to the next until a test clears them.
  std::map<std::string, std::string> outcomes;
};

// Both scan modes must store the same twelve objects. A link to a file goes up with its target's
// content, while a link to a folder becomes a folder object and is not entered, so hidden.txt must
// not appear.
TEST_F(UploadScanOnServer, ParallelScanFindsWhatTheSequentialWalkFinds) {
  fs::create_directories(dir / "root" / "a" / "b" / "c");
  fs::create_directories(dir / "root" / "empty");
  fs::create_directories(dir / "elsewhere" / "inner");
  makeFile("root/top.txt", 10, 1);
  makeFile("root/skip.log", 11, 2);
  makeFile("root/a/one.txt", 12, 3);
  makeFile("root/a/b/two.txt", 13, 4);
  makeFile("root/a/b/c/three.txt", 14, 5);
  makeFile("root/a/b/c/noise.log", 15, 6);
  std::string target = makeFile("elsewhere/target.txt", 16, 7);
  makeFile("elsewhere/inner/hidden.txt", 17, 8);
  fs::create_symlink(target, dir / "root" / "a" / "file-link.txt");
  fs::create_symlink(dir / "elsewhere", dir / "root" / "a" / "b" / "folder-link");
  // This link leads back to the root, so a walk that followed it would never end. It is expected
  // only as the empty object "loop/".
  fs::create_symlink(dir / "root", dir / "root" / "a" / "b" / "c" / "loop");
  // The pattern applies at every depth: skip.log at the top and noise.log three folders down are
  // both left out, and so are their 11 and 15 bytes in the total.
  const FolderFilters filters = testing::filtersOf({.excludes = {"*.log"}});
  const std::string expected =
      "['{0}/root/:0', '{0}/root/a/:0', '{0}/root/a/b/:0', '{0}/root/a/b/c/:0', '{0}/root/a/b/c/loop/:0', "
      "'{0}/root/a/b/c/three.txt:14', '{0}/root/a/b/folder-link/:0', '{0}/root/a/b/two.txt:13', "
      "'{0}/root/a/file-link.txt:16', '{0}/root/a/one.txt:12', '{0}/root/empty/:0', '{0}/root/top.txt:10']\n";
  for (const char* memoryEconomical : {"true", "false"}) {
    SCOPED_TRACE(memoryEconomical);
    // The std::string on the right makes this a comparison of text; two char pointers would
    // compare addresses.
    settings.memoryEconomicalScanForUpload = memoryEconomical == std::string("true");
    Engine engine(*client, counters, settings);
    FolderUploadOptions options = counting();
    options.filters = filters;
    const std::string prefix = std::string("walk-") + memoryEconomical;
    auto done = uploadDir(engine, bucket, prefix, (dir / "root").string(), options);
    ASSERT_TRUE(done) << failures();
    EXPECT_EQ(keys(prefix + "/"), fmt::format(fmt::runtime(expected), prefix));
    // The totals count what was handed over, a link by its target.
    EXPECT_EQ(counters.TotalCount.load(), 12);
    // The five files give 65 bytes and the folder objects add none. Both rounds use the same
    // counters and expect the same totals, so a run must not add to those of the run before.
    EXPECT_EQ(counters.TotalStream.load(), 10 + 12 + 13 + 14 + 16);
  }
}

// Forty nested folders meet one worker and a queue of one place. If handing over a sub-folder
// waited for room, the only worker would wait for itself.
TEST_F(UploadScanOnServer, DeepTreeWithOneWorkerAndATinyQueueFinishes) {
  fs::path deep = dir / "deep";
  for (int level = 0; level < 40; ++level) {
    deep /= fmt::format("d{}", level);
    fs::create_directories(deep);
    // The temporary stream is closed at the end of the statement, so each file is complete before
    // the scan starts.
    std::ofstream(deep / "f") << level;
  }
  settings.memoryEconomicalScanForUpload = false;
  settings.jobsCacheCount = 1;
  Engine engine(*client, counters, settings);
  FolderUploadOptions options = counting();
  options.jobs = 1;
  // With flat the root folder "deep" gets no object of its own: 40 files and the folders d0 to d39
  // make 80 outcomes, not 81.
  options.flat = true;
  // The upload gets its own thread so that this one can stop waiting for it.
  auto run = std::async(std::launch::async,
                        [&] { return uploadDir(engine, bucket, "", (dir / "deep").string(), options); });
  // Returning from the test would not get past a hang: the destructor of a future made by
  // std::async waits for its thread.
  if (run.wait_for(std::chrono::minutes(3)) != std::future_status::ready) {
    ADD_FAILURE() << "the upload of a deep tree never ended";
    std::_Exit(1);  // the pool's threads are stuck: nothing can be unwound
  }
  (void)run.get();
  // What must hold is that the run ends with every entry handed over; the
  // loopback server's passing internal errors (500) may fail a few uploads.
  int refused = 0;
  {
    std::lock_guard lock(mu);
    for (const auto& [path, outcome] : outcomes) {
      if (outcome == "ok") continue;
      // Only a 500 from the server is excused. An entry that failed for another reason, or was
      // skipped, fails the test here.
      EXPECT_NE(outcome.find("Status=500"), std::string::npos) << path << ": " << outcome;
      ++refused;
    }
    EXPECT_EQ(outcomes.size(), 80u);  // 40 files and 40 folder objects
  }
  // Each refused upload leaves one object fewer: with 2 refusals the bucket must hold 78. This
  // ties the reported outcomes to what was really stored.
  EXPECT_EQ(oracle("print(len(s3.list_objects(Bucket=b).get('Contents', [])))"), fmt::format("{}\n", 80 - refused));
}

// With the rule on, the access times of the files, those in sub-folders included, decide for the
// whole folder; with it off, each entry passes or fails by its own time.
TEST_F(UploadScanOnServer, FolderWideAccessTimeRuleDecidesForTheWholeFolder) {
  fs::create_directories(dir / "root" / "sub");
  makeFile("root/early.txt", 1, 1);
  makeFile("root/sub/other.txt", 2, 2);
  // The range ends in 2020; folders are read (so accessed) by every walk,
  // and stand out of range: only the rule lets their objects through.
  const time_t inRange = 1420070400, outOfRange = ::time(nullptr);
  // The two settings are given as text and turned into bools in the loop. The field printed is all
  // the output the run may give, and keys lacks the newline that is added when comparing.
  struct Case {
    const char* name;
    const char* rule;
    const char* memoryEconomical;
    time_t otherAccessed;
    std::string printed;
    std::string keys;
  } cases[] = {
      {"without the rule each entry is judged alone", "false", "true", outOfRange, "", "['root/early.txt:1']"},
      {"one file out of range keeps the whole folder back", "true", "true", outOfRange,
       "the folder's sub-file access time is not in range [*-20200101000000]\n", "[]"},
      {"all files in range: every entry goes, whatever its time", "true", "true", inRange, "",
       "['root/:0', 'root/early.txt:1', 'root/sub/:0', 'root/sub/other.txt:2']"},
      // A refusal: the run fails with it (the command prints it).
      {"the rule needs the sequential walk", "true", "false", inRange, "", "[]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases write the same keys, so an object left by one case would look like an upload of
    // the next.
    emptyBucket();
    // Reading a file may move its access time: set them for every case.
    setTimes(dir / "root" / "early.txt", inRange, inRange);
    // This file decides the second case: its access time of now also keeps back root/early.txt,
    // which is in range itself.
    setTimes(dir / "root" / "sub" / "other.txt", c.otherAccessed, inRange);
    setTimes(dir / "root" / "sub", outOfRange, inRange);
    setTimes(dir / "root", outOfRange, inRange);
    settings.accessTimeAccordingFolders = c.rule == std::string("true");
    settings.memoryEconomicalScanForUpload = c.memoryEconomical == std::string("true");
    testing::FilterOptions filter;
    // The range has an open start, so 1420070400, the first second of 2015 in UTC, lies inside it
    // and the current time does not.
    filter.range("*-20200101000000").accessTime = true;
    testing::CapturedOutput seen;
    Engine engine(*client, counters, settings, seen.sink());
    FolderUploadOptions options = counting();
    options.filters = testing::filtersOf(filter);
    auto done = uploadDir(engine, bucket, "", (dir / "root").string(), options);
    EXPECT_EQ(seen.printedText(), c.printed);
    // Only the last case turns the sequential walk off while the rule is on. The run must then
    // fail with nothing printed and nothing stored.
    if (c.memoryEconomical == std::string("false")) {
      ASSERT_FALSE(done);
      EXPECT_EQ(done.error().message,
                "use the -at option, must set memoryEconomicalScanForUpload value true in config file");
    } else {
      // A folder kept back by the rule is not an error: the second case succeeds with an empty
      // bucket.
      EXPECT_TRUE(done) << done.error().message;
    }
    EXPECT_EQ(keys(), c.keys + "\n");
  }
}

// Three runs share one snapshot: the first uploads everything, the second only the file whose time
// moved forward, the third nothing.
TEST_F(UploadScanOnServer, SnapshotSkipsWhatWasUploadedAndNotChangedSince) {
  fs::create_directories(dir / "root" / "sub");
  std::string same = makeFile("root/same.txt", 5, 1);
  std::string later = makeFile("root/sub/later.txt", 6, 2);
  const std::string snap = (dir / "snap").string();
  for (const char* memoryEconomical : {"true", "false"}) {
    SCOPED_TRACE(memoryEconomical);
    // A snapshot left by the other scan mode would make the first run of this round skip files.
    fs::remove_all(snap);
    emptyBucket();
    settings.memoryEconomicalScanForUpload = memoryEconomical == std::string("true");
    Engine engine(*client, counters, settings, output.sink());
    FolderUploadOptions options = counting();
    options.snapshot = snap;
    ASSERT_TRUE(uploadDir(engine, bucket, "", (dir / "root").string(), options));
    struct stat st{};
    ASSERT_EQ(::stat(snap.c_str(), &st), 0);
    // The mask keeps the permission bits only. A common umask of 022 takes nothing away from 0750,
    // so the mode asked for is the mode found.
    EXPECT_EQ(st.st_mode & 0777, 0750u);

    // With the bucket empty again, the listing shows only what the second run stored; skipped
    // entries leave no object.
    emptyBucket();
    const time_t newer = ::time(nullptr) + 100;
    setTimes(later, newer, newer);
    // Without this, the "ok" of the first run could stand in for a report that the second run
    // never made.
    outcomes.clear();
    ASSERT_TRUE(uploadDir(engine, bucket, "", (dir / "root").string(), options));
    EXPECT_EQ(keys(), "['root/sub/later.txt:6']\n");
    EXPECT_EQ(outcomes[same], "skipped");
    // Setting a file's times does not alter the modification time of the folder that holds it, so
    // the folder is skipped although its file goes up.
    EXPECT_EQ(outcomes[(dir / "root" / "sub").string()], "skipped");
    EXPECT_EQ(outcomes[later], "ok");
    // The newer second was recorded: the third run skips it too.
    emptyBucket();
    ASSERT_TRUE(uploadDir(engine, bucket, "", (dir / "root").string(), options));
    EXPECT_EQ(keys(), "[]\n");
  }
}

// The abort answer is true from the start. The sequential walk must still report the root, a.txt,
// sub and b.txt, which makes 4, each with AbortError; the parallel scan ends before it hands over
// an entry.
TEST_F(UploadScanOnServer, AbortedCommandUploadsNothingMoreAndTheWalkRecordsEveryEntry) {
  fs::create_directories(dir / "root" / "sub");
  makeFile("root/a.txt", 5, 1);
  makeFile("root/sub/b.txt", 6, 2);
  struct Case {
    const char* memoryEconomical;
    size_t recorded;  // the parallel scan hands out nothing; the sequential walk still visits every entry
  } cases[] = {
      {"false", 0},
      {"true", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memoryEconomical);
    emptyBucket();
    outcomes.clear();
    settings.memoryEconomicalScanForUpload = c.memoryEconomical == std::string("true");
    Engine engine(*client, counters, settings);
    FolderUploadOptions options = counting();
    options.aborted = [] { return true; };
    (void)uploadDir(engine, bucket, "", (dir / "root").string(), options);
    EXPECT_EQ(keys(), "[]\n");
    EXPECT_EQ(outcomes.size(), c.recorded);
    for (const auto& [path, outcome] : outcomes) EXPECT_EQ(outcome, "AbortError") << path;
  }
}

// A plain file stands where the snapshot folder should be. The message of UploadSnapshot::Open
// must reach the caller unchanged, and the run must end before it stores an object that no
// snapshot would record.
TEST_F(UploadScanOnServer, SnapshotThatCannotBeOpenedStopsBeforeAnyUpload) {
  fs::create_directories(dir / "root");
  makeFile("root/a.txt", 5, 1);
  std::ofstream(dir / "snap-file") << "a file";
  Engine engine(*client, counters, settings);
  FolderUploadOptions options = counting();
  options.snapshot = (dir / "snap-file").string();
  auto done = uploadDir(engine, bucket, "", (dir / "root").string(), options);
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().message, (dir / "snap-file").string() + " is not a directory, snapshot path must be a directory");
  EXPECT_EQ(keys(), "[]\n");
}

// Both .log files match the exclude pattern, but named.log stands in the list itself and goes up,
// while tree/in.log is found by the walk and is dropped.
TEST_F(UploadScanOnServer, NamedFilesOfAListAreNotFiltered) {
  fs::create_directories(dir / "tree");
  std::string named = makeFile("named.log", 3, 1);
  makeFile("tree/in.txt", 4, 2);
  makeFile("tree/in.log", 5, 3);
  Engine engine(*client, counters, settings);
  FolderUploadOptions options = counting();
  // Not forced, and asked nothing: the user named it.
  options.filters = testing::filtersOf({.excludes = {"*.log"}, .force = false});
  std::vector<std::string> asked;
  // Every question is answered with yes, so the prompts only show what was asked. The lock is
  // there because questions may come from upload threads.
  options.filters.ask = [&](std::string_view prompt) {
    std::lock_guard lock(mu);
    asked.emplace_back(prompt);
    return true;
  };
  ASSERT_TRUE(uploadMultiFilesOrFolders(engine, bucket, "up/", {named, (dir / "tree").string()}, options));
  EXPECT_EQ(keys(), "['up/named.log:3', 'up/tree/:0', 'up/tree/in.txt:4']\n");
  for (const std::string& prompt : asked) EXPECT_EQ(prompt.find("named.log"), std::string::npos) << prompt;
  EXPECT_EQ(asked.size(), 2u);  // the folder and its one file that passed
}

// Both folders use one snapshot. If opening it for the second folder lost what the first folder's
// waiting jobs record later, the second run would upload those files again instead of skipping all
// 18 entries.
TEST_F(UploadScanOnServer, ListWithSnapshotRecordsTheJobsOfEveryFolder) {
  for (const char* folder : {"one", "two"}) {
    fs::create_directories(dir / folder);
    for (int i = 0; i < 8; ++i) makeFile(fmt::format("{}/f{}", folder, i), 3, unsigned(i + 1));
  }
  settings.memoryEconomicalScanForUpload = true;
  Engine engine(*client, counters, settings, output.sink());
  FolderUploadOptions options = counting();
  options.jobs = 1;  // the first folder's uploads still wait when the second folder loads the snapshot again
  options.snapshot = (dir / "snap").string();
  const std::vector<std::string> list = {(dir / "one").string(), (dir / "two").string()};
  ASSERT_TRUE(uploadMultiFilesOrFolders(engine, bucket, "", list, options)) << failures();
  emptyBucket();
  outcomes.clear();
  ASSERT_TRUE(uploadMultiFilesOrFolders(engine, bucket, "", list, options)) << failures();
  EXPECT_EQ(keys(), "[]\n");
  EXPECT_EQ(outcomes.size(), 18u);  // 16 files and 2 folders, all skipped
  for (const auto& [path, outcome] : outcomes) EXPECT_EQ(outcome, "skipped") << path;
}

// Zeros at the end of the fraction are dropped and those at its start are kept: 500000000 ns
// prints as .5 and 1000 ns as .000001. A fraction of zero loses its point as well.
TEST(AccessTimeText, UtcWithTheFractionTrimmed) {
  struct Case {
    struct timespec t;
    const char* text;
  } cases[] = {
      {{0, 0}, "1970-01-01 00:00:00 +0000 UTC"},
      {{1700000000, 500000000}, "2023-11-14 22:13:20.5 +0000 UTC"},
      {{1700000000, 123456789}, "2023-11-14 22:13:20.123456789 +0000 UTC"},
      {{1700000000, 1000}, "2023-11-14 22:13:20.000001 +0000 UTC"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatAccessTime(c.t), c.text) << c.text;
}

}  // namespace
}  // namespace orvex::storagetool::transfer
