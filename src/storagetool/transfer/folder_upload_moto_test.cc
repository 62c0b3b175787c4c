// Folder uploads against the loopback S3 server: the tree arrives whole,
// links count by their targets, and a link loop is refused, not walked.
#include <map>

#include "storagetool/transfer/folder_upload.h"
#include "storagetool/transfer/transfer_test_support.h"

namespace orvex::storagetool::transfer {
namespace {

using testing::kMiB;
namespace fs = std::filesystem;

// Runs the uploads against the server and compares two records: the bucket's listing, and the
// outcome that each upload reported.
class FolderUploadOnServer : public testing::TransferOnServer {
 protected:
  // Asks the server itself for "key:size" pairs, sorted so that the order in which workers finish
  // doesn't matter. An empty bucket prints as an empty list.
  std::string keys() {
    return oracle("print(sorted(o['Key'] + ':' + str(o['Size']) for o in s3.list_objects(Bucket=b).get('Contents', [])))");
  }
  std::map<std::string, std::string> outcomes;
  // Guards outcomes, because the report may be called from several workers at once.
  std::mutex reportMu;
  FolderUploadOptions reporting() {
    FolderUploadOptions options;
    options.jobs = 3;
    options.report = [this](const std::string& path, const std::string&, const Result<>& outcome) {
      std::lock_guard lock(reportMu);
      // Keyed by the last path element alone, so entries with the same file name in different
      // folders overwrite each other's outcome.
      outcomes[fs::path(path).filename()] = outcome ? "ok" : outcome.error().message;
    };
    return options;
  }
};

TEST_F(FolderUploadOnServer, TreeArrivesWithLinksJudgedByTheirTargets) {
  fs::create_directories(dir / "root" / "sub");
  fs::create_directories(dir / "root" / "empty");
  std::string a = makeFile("root/a.txt", 100, 1);
  std::string big = makeFile("root/sub/b.bin", 6 * kMiB, 2);
  makeFile("root/c\\d.txt", 7, 3);
  // Links are not followed in this test, yet a link to a file is uploaded with its target's
  // content: the listing shows 100 bytes, the size of a.txt.
  fs::create_symlink(a, dir / "root" / "link-to-a");
  // This link points back at the root. Without the link option it becomes an empty folder object
  // and is not entered, so the walk ends.
  fs::create_symlink(dir / "root", dir / "root" / "sub" / "loop");
  Engine engine(*client, counters, settings);
  FolderUploadOptions options = reporting();
  auto uploaded = uploadDir(engine, bucket, "backup", (dir / "root").string(), options);
  ASSERT_TRUE(uploaded) << uploaded.error().message << " " << ::testing::PrintToString(outcomes);
  EXPECT_EQ(keys(),
            "['backup/root/:0', 'backup/root/a.txt:100', 'backup/root/c\\\\d.txt:7', 'backup/root/empty/:0', "
            "'backup/root/link-to-a:100', 'backup/root/sub/:0', 'backup/root/sub/b.bin:" +
                std::to_string(6 * kMiB) + "', 'backup/root/sub/loop/:0']\n");
  // The listing proves only names and sizes; the digests show that the content arrived intact, for
  // the 6 MiB file and for the one reached through a link.
  EXPECT_EQ(objectMd5("backup/root/sub/b.bin"), fileMd5(big) + " " + std::to_string(6 * kMiB) + "\n");
  EXPECT_EQ(objectMd5("backup/root/link-to-a"), fileMd5(a) + " 100\n");
}

// Following the link would re-enter the root, which is already on the walk's path. That entry is
// recorded as a failure while the rest goes up, so the result is the general error and the cycle's
// own text is found in outcomes.
TEST_F(FolderUploadOnServer, FollowedLinkLoopIsRefusedAndFlatDropsTheRoot) {
  fs::create_directories(dir / "root" / "sub");
  makeFile("root/sub/x", 10, 1);
  fs::create_symlink(dir / "root", dir / "root" / "sub" / "loop");
  Engine engine(*client, counters, settings);
  FolderUploadOptions options = reporting();
  options.link = true;
  options.flat = true;
  auto done = uploadDir(engine, bucket, "", (dir / "root").string(), options);
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().message, "UncompeletedError");
  EXPECT_EQ(outcomes["loop"].rfind("the symbolic-link folder [" + (dir / "root" / "sub" / "loop").string(), 0), 0u)
      << outcomes["loop"];
  // With flat set and no prefix the root's key is empty, so no object stands for the root, and the
  // loop leaves none either.
  EXPECT_EQ(keys(), "['sub/:0', 'sub/x:10']\n");
}

// Two files of the same name share both the key "up/same.txt" and the archive path. The later
// upload replaces the object, which ends at 20 bytes, but must not replace the archived file of 10
// bytes.
TEST_F(FolderUploadOnServer, ListOfFilesAndFoldersWithArchivingLosesNothing) {
  fs::create_directories(dir / "one");
  fs::create_directories(dir / "two");
  fs::create_directories(dir / "tree" / "in");
  std::string first = makeFile("one/same.txt", 10, 1);
  std::string second = makeFile("two/same.txt", 20, 2);
  makeFile("tree/in/t", 5, 3);
  Engine engine(*client, counters, settings);
  std::vector<std::string> warnings;
  engine.setWarningSink([&](const std::string& w, const std::string&) { warnings.push_back(w); });
  FolderUploadOptions options = reporting();
  options.jobs = 1;  // one after the other: the second file meets the first one's archive
  options.archiveDir = (dir / "arc").string();
  // The first path is padded with spaces to show that list entries are trimmed before use.
  auto done = uploadMultiFilesOrFolders(engine, bucket, "up/", {" " + first + " ", second, (dir / "tree").string()},
                                        options);
  ASSERT_TRUE(done) << done.error().message;
  EXPECT_EQ(keys(), "['up/same.txt:20', 'up/tree/:0', 'up/tree/in/:0', 'up/tree/in/t:5']\n");
  EXPECT_EQ(fs::file_size(dir / "arc" / "same.txt"), 10u);  // the first one's
  EXPECT_TRUE(fs::exists(second));                           // the second one stays
  // An archive path already taken gives a warning and leaves the source in place; the run still
  // succeeds.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("failed due to the archive path already exists"), std::string::npos) << warnings[0];
  EXPECT_TRUE(fs::exists(dir / "arc" / "tree" / "in" / "t"));
  EXPECT_FALSE(fs::exists(dir / "tree"));  // emptied and removed

  options.recursive = false;
  fs::create_directories(dir / "folder");
  // Without recursion both folders are refused, each as a failed entry of its own.
  auto refused = uploadMultiFilesOrFolders(engine, bucket, "up/", {(dir / "folder").string(), (dir / "arc").string()},
                                           options);
  ASSERT_FALSE(refused);
  EXPECT_EQ(outcomes["folder"], "Must pass -r to upload folder [" + (dir / "folder").string() + "]!");
  options.recursive = true;
  // Recursion is on again, so the refusal now comes from the entry being the archive folder
  // itself.
  ASSERT_FALSE(uploadMultiFilesOrFolders(engine, bucket, "up/", {(dir / "arc").string()}, options));
  EXPECT_EQ(outcomes["arc"], "The folder [" + (dir / "arc").string() + "] to be uploaded and the archive dir are same!");
}


// The shown lines follow the order of the list, not the kind of error. With three failed entries,
// the first two keep their text and the third, the refusal of f2, gives way to the note.
TEST_F(FolderUploadOnServer, ListFailureCarriesAtMostTwoEntryErrorsAndTheNoteBeyond) {
  fs::create_directories(dir / "f1");
  fs::create_directories(dir / "f2");
  std::string file = makeFile("kept.txt", 4, 1);
  const std::string missing = (dir / "missing").string();
  const std::string noR1 = "Error: Must pass -r to upload folder [" + (dir / "f1").string() + "]!\n";
  const std::string noR2 = "Error: Must pass -r to upload folder [" + (dir / "f2").string() + "]!\n";
  const std::string gone = "Error: Gte file [" + missing + "] status faied, [lstat " + missing +
                           ": No such file or directory]\n";
  const std::string note =
      "Upload file list failed large than max print size [2]. Please checkout the failed records file to lookup all "
      "failed message.\n\n";
  struct Case {
    const char* name;
    std::vector<std::string> list;
    std::string shown;  // as the command prints it, with its line end
  } cases[] = {
      {"two failed entries: both shown", {missing, file, (dir / "f1").string()}, gone + noR1},
      {"three: two shown and the note",
       {(dir / "f1").string(), file, missing, (dir / "f2").string()},
       noR1 + gone + note},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::CapturedOutput seen;
    Engine engine(*client, counters, settings, seen.sink());
    FolderUploadOptions options = reporting();
    options.recursive = false;
    auto done = uploadMultiFilesOrFolders(engine, bucket, "", c.list, options);
    // The engine must not print the entry errors itself, or the user would see them twice.
    EXPECT_EQ(seen.printedText(), "");  // the command prints them, before its summary
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().message, "UncompeletedError");
    // The shown text lacks its final line end, which the command adds when printing. The note
    // therefore keeps one of its two, and the added one makes the empty line.
    EXPECT_EQ(done.error().shown + "\n", c.shown);
    // Both cases upload the same file under the same key, so the bucket needs no emptying between
    // them.
    EXPECT_EQ(keys(), "['kept.txt:4']\n");  // the files of the list still go up
  }
}


// The link setting decides the key: unfollowed, the object is named "alias"; followed, it is
// "real.txt". Its 9 bytes are the target's in both cases. A dangling link fails either way, but at
// a different step: reading the file's status, or resolving the path.
TEST_F(FolderUploadOnServer, LinkNamedInAListIsNamedByItsTargetOnlyWhenFollowed) {
  std::string real = makeFile("real.txt", 9, 1);
  fs::create_symlink(real, dir / "alias");
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  struct Case {
    bool link;
    std::string keys;
    std::string danglingError;
  } cases[] = {
      {false, "['alias:9']", "stat"},  // fails as an upload of a missing file
      {true, "['real.txt:9']", "Get real path for path [" + (dir / "dangling").string() + "] failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    // Empties the bucket, since the object of the first case has another key and would still be
    // listed in the second.
    oracle("for o in s3.list_objects(Bucket=b).get('Contents', []):\n    s3.delete_object(Bucket=b, Key=o['Key'])\n");
    Engine engine(*client, counters, settings);
    FolderUploadOptions options = reporting();
    options.link = c.link;
    outcomes.clear();
    ::testing::internal::CaptureStdout();
    auto done = uploadMultiFilesOrFolders(engine, bucket, "", {(dir / "alias").string(), (dir / "dangling").string()},
                                          options);
    (void)::testing::internal::GetCapturedStdout();
    // The dangling entry fails the run as a whole, although the good link beside it is uploaded.
    EXPECT_FALSE(done);
    EXPECT_EQ(keys(), c.keys + "\n");
    EXPECT_NE(outcomes["dangling"].find(c.danglingError), std::string::npos) << outcomes["dangling"];
  }
}

}  // namespace
}  // namespace orvex::storagetool::transfer

namespace orvex::storagetool::transfer {
namespace {

// With the panic setting the cycle ends the walk instead of being one failure among others. The
// tree has an entry on each side of the loop, so the listing shows where the walk stopped.
TEST_F(FolderUploadOnServer, CycleWithPanicOnStopsTheWalkWithTheCycleError) {
  fs::create_directories(dir / "root" / "sub");
  makeFile("root/a", 1, 1);
  makeFile("root/sub/x", 2, 2);
  makeFile("root/z", 3, 3);
  fs::create_symlink(dir / "root", dir / "root" / "sub" / "loop");
  settings.panicForSymbolicLinkCircle = true;
  Engine engine(*client, counters, settings);
  FolderUploadOptions options = reporting();
  options.jobs = 1;
  // Following links also selects the sequential walk, which makes the entries found before the
  // cycle predictable: "sub/loop" comes before "sub/x", and "z" after both.
  options.link = true;
  options.flat = true;
  auto done = uploadDir(engine, bucket, "", (dir / "root").string(), options);
  ASSERT_FALSE(done);
  // The result is the cycle's own error here, not the "UncompeletedError" returned when the walk
  // goes on.
  EXPECT_EQ(done.error().message, outcomes["loop"]);
  EXPECT_TRUE(done.error().message.starts_with("the symbolic-link folder [")) << done.error().message;
  // Sorted walk: a, sub/, sub/loop (the cycle), then nothing more.
  EXPECT_EQ(keys(), "['a:1', 'sub/:0']\n");
}

// The folder "keep.txt" matches the name filter and "logs" doesn't, which shows whether folders
// are filtered by name. A folder left out by name or by an answer loses only its own object:
// "logs/c.txt" is uploaded in all three cases.
TEST_F(FolderUploadOnServer, FiltersAndQuestionsChooseTheEntries) {
  fs::create_directories(dir / "root" / "keep.txt");
  fs::create_directories(dir / "root" / "logs");
  makeFile("root/a.txt", 1, 1);
  makeFile("root/b.log", 2, 2);
  makeFile("root/logs/c.txt", 3, 3);
  std::string old = makeFile("root/old.txt", 4, 4);
  // Moved back by twenty years of 365 days, so that the time range drops a file whose name would
  // pass.
  fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20));
  struct Case {
    const char* name;
    bool matchFolder;
    std::string refuse;  // a question answered no
    std::string keys;
  } cases[] = {
      {"folders pass by name without -mf", false, "",
       "['root/:0', 'root/a.txt:1', 'root/keep.txt/:0', 'root/logs/:0', 'root/logs/c.txt:3']"},
      {"-mf filters folders by name too", true, "", "['root/a.txt:1', 'root/keep.txt/:0', 'root/logs/c.txt:3']"},
      {"a refused folder is still entered", false, "folder [" + (dir / "root" / "logs").string() + "]",
       "['root/:0', 'root/a.txt:1', 'root/keep.txt/:0', 'root/logs/c.txt:3']"},
  };
  for (const Case& c : cases) {
    oracle("for o in s3.list_objects(Bucket=b).get('Contents', []):\n    s3.delete_object(Bucket=b, Key=o['Key'])\n");
    testing::FilterOptions filter{{"*.txt"}};
    filter.range("20100101000000-*");
    filter.matchFolder = c.matchFolder;
    // Questions are asked only in the case that refuses something; in the others force is on and
    // the ask function below has no say.
    filter.force = c.refuse.empty();
    Engine engine(*client, counters, settings);
    FolderUploadOptions options = reporting();
    options.filters = testing::filtersOf(filter);
    // Answers no only when the prompt holds the case's text. Its closing bracket ties it to the
    // folder "logs" itself, so a prompt naming "logs/c.txt" gets a yes.
    options.filters.ask = [&](std::string_view prompt) { return prompt.find(c.refuse) == std::string_view::npos; };
    outcomes.clear();
    auto done = uploadDir(engine, bucket, "", (dir / "root").string(), options);
    std::string failures;
    // Gathers the failed outcomes by name, so that a failing case prints its causes beside its
    // title.
    for (const auto& [name, outcome] : outcomes)
      if (outcome != "ok") failures += name + ": " + outcome + "; ";
    EXPECT_TRUE(done) << c.name << " " << failures;
    EXPECT_EQ(keys(), c.keys + "\n") << c.name;
  }
}

}  // namespace
}  // namespace orvex::storagetool::transfer
