// Downloads against the loopback S3 server: the target ends up byte for
// byte the object, only after verification, and an interrupted ranged
// download resumes with the missing ranges only.
#include <sys/stat.h>

#include <map>
#include <mutex>
#include <set>

#include "storagetool/transfer/downloads.h"
#include "storagetool/transfer/folder_download.h"
#include "storagetool/transfer/source_check.h"
#include "storagetool/transfer/transfer_test_support.h"
#include "storagetool/transfer/uploads.h"

namespace orvex::storagetool::transfer {
namespace {

using testing::kMiB;
namespace fs = std::filesystem;

// Adds small limits and shortcuts to the server fixture, so that a few MiB are enough to reach the
// ranged path.
class DownloadOnServer : public testing::TransferOnServer {
 protected:
  void SetUp() override {
    TransferOnServer::SetUp();
    // With part size and threshold both at 1 MiB, an object of 3 MiB + 5 bytes is ranged and has
    // four parts, the last of 5 bytes.
    settings.partSize = kMiB;
    settings.bigfileThreshold = kMiB;
    // Without retries, one cut connection ends the run and leaves a checkpoint to look at.
    settings.maxRetryCount = 0;
  }
  // Puts `size` random bytes under `key` (metadata given as boto3 text).
  std::string putObject(const std::string& key, int64_t size, unsigned seed = 1, const std::string& metadata = "{}") {
    // The file is named after the seed, so a second call with the same seed writes the same path
    // again. The key is pasted into Python text and must hold no quote.
    std::string path = makeFile("src-" + std::to_string(seed), size, seed);
    EXPECT_EQ(oracle("s3.put_object(Bucket=b, Key='" + key + "', Body=open('" + path + "', 'rb').read(), Metadata=" +
                     metadata + ")\nprint('ok')"),
              "ok\n");
    return path;
  }
  Result<DownloadOutcome> download(Engine& engine, const std::string& key, const std::string& target) {
    auto meta = statObject(engine, bucket, key, "");
    if (!meta) return Fail(meta.error());
    std::string to = resolveDownloadTarget(target, key);
    // An object of exactly the threshold goes the ranged way; one byte less goes the small way.
    if (meta->Size >= engine.settings().bigfileThreshold)
      return downloadBigFile(engine, bucket, key, "", to, *meta, nullptr, nullptr);
    return downloadSmallFile(engine, bucket, key, "", to, *meta, nullptr, nullptr);
  }
  std::string checkpointOf(const std::string& key) {
    // Built from the same settings, bucket and key as the download, so it names the file that run
    // writes.
    return getCheckpointFile(settings.checkpointDir, bucket, key, "", CheckpointKind::Download);
  }
  // Only the target and the checkpoint folder: no temporary file left.
  std::vector<std::string> leftovers(const fs::path& folder) {
    // Looks at direct entries only; a temporary file in a subfolder would not be found.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().extension() == ".temp") names.push_back(e.path().filename());
    return names;
  }
};

TEST_F(DownloadOnServer, ObjectsComeBackByteIdenticalOverALongerOldFile) {
  struct Case {
    const char* key;
    int64_t size;
  } cases[] = {{"empty", 0}, {"d/small.bin", 1000}, {"d/one-below", kMiB - 1}, {"d/ranged.bin", 3 * kMiB + 5}};
  Engine engine(*client, counters, settings, {}, seams());
  for (const Case& c : cases) {
    // The seeds come out as 1, 31, 6 and 24, so the four source files have different names.
    std::string source = putObject(c.key, c.size, unsigned(c.size % 97 + 1));
    std::string target = (dir / "out").string();
    // Bytes written over this file in place would leave 100 old ones at its end, which the size
    // check below would catch.
    std::ofstream(target) << std::string(size_t(c.size) + 100, 'x');  // an older, longer file
    auto done = download(engine, c.key, target);
    ASSERT_TRUE(done) << c.key << ": " << done.error().message;
    EXPECT_EQ(fileMd5(target), fileMd5(source)) << c.key;
    EXPECT_EQ(fs::file_size(target), uint64_t(c.size)) << c.key;
    EXPECT_TRUE(leftovers(dir).empty()) << c.key;
    EXPECT_FALSE(fs::exists(checkpointOf(c.key))) << c.key;
  }
  // Into an existing folder: under the key's last element.
  fs::create_directories(dir / "folder");
  ASSERT_TRUE(download(engine, "d/small.bin", (dir / "folder").string()));
  EXPECT_EQ(fs::file_size(dir / "folder" / "small.bin"), 1000u);
  // Into a device: written through, the device stays a device.
  ASSERT_TRUE(download(engine, "d/ranged.bin", "/dev/null"));
  // Renaming a finished file onto the path would have turned it into a plain file.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(DownloadOnServer, InterruptedRangedDownloadResumesAndLeavesTheOldTargetUntilDone) {
  std::string source = putObject("k", 3 * kMiB + 5);
  std::string target = (dir / "out").string();
  std::ofstream(target) << "old content";
  Engine engine(*client, counters, settings, {}, seams());
  // Makes part 2 fail while the other parts can finish.
  gate({2});
  auto first = download(engine, "k", target);
  ASSERT_FALSE(first);
  EXPECT_EQ(first.error().message, "connection cut");
  // The parts that arrived went into the temporary file, so the target still has its old bytes.
  EXPECT_EQ(testing::TransferOnServer::fileMd5(target), assist::HexMd5("old content"));

  DownloadFileCheckpoint kept;
  ASSERT_TRUE(loadCheckpoint(checkpointOf("k"), kept));
  ASSERT_EQ(kept.DownloadParts.size(), 4u);
  // The list counts from 0 and parts from 1, so index 1 is part 2.
  EXPECT_FALSE(kept.DownloadParts[1].IsCompleted);
  EXPECT_TRUE(kept.DownloadParts[3].IsCompleted);
  // Range ends are inclusive: the last part runs from 3145728 to 3145732, 5 bytes.
  EXPECT_EQ(kept.DownloadParts[3].RangeEnd, 3 * kMiB + 4);
  EXPECT_TRUE(fs::exists(kept.TempFileInfo.TempFileUrl));

  gate({});
  auto second = download(engine, "k", target);
  ASSERT_TRUE(second) << second.error().message;
  // Asking for part 2 alone shows that the finished parts were taken from the kept temporary file.
  EXPECT_EQ(sent, (std::set<int>{2}));
  EXPECT_EQ(fileMd5(target), fileMd5(source));
  EXPECT_FALSE(fs::exists(checkpointOf("k")));
  EXPECT_TRUE(leftovers(dir).empty());
}

TEST_F(DownloadOnServer, EditedCheckpointsStartAfreshAndTouchNoOtherFile) {
  std::string source = putObject("k", 3 * kMiB + 5);
  const std::string target = (dir / "out").string();
  fs::create_directories(dir / "elsewhere");
  // The name carries the right suffix, so only its folder can give it away as no temporary file of
  // this target.
  const std::string outside = (dir / "elsewhere" / "precious.vlt.temp").string();
  // Exactly as long as the object, so its size alone could not rule it out.
  const std::string precious(size_t(3 * kMiB + 5), 'p');
  Engine engine(*client, counters, settings, {}, seams());
  // Each edit is made to the record an interrupted run left.
  const struct {
    const char* name;
    std::function<void(DownloadFileCheckpoint&)> edit;
    bool replaceObject;
  } cases[] = {
      {"part number far out", [](DownloadFileCheckpoint& r) { r.DownloadParts[1].PartNumber = 70000; }, false},
      {"part duplicated", [](DownloadFileCheckpoint& r) { r.DownloadParts[1] = r.DownloadParts[0]; }, false},
      {"temporary file elsewhere", [&](DownloadFileCheckpoint& r) { r.TempFileInfo.TempFileUrl = outside; }, false},
      {"stale, naming a file elsewhere", [&](DownloadFileCheckpoint& r) { r.TempFileInfo.TempFileUrl = outside; },
       true},
  };
  unsigned seed = 1;
  for (const auto& c : cases) {
    // Written anew for each case, so damage done in one cannot hide in the next.
    std::ofstream(outside, std::ios::binary) << precious;
    gate({2});
    ASSERT_FALSE(download(engine, "k", target)) << c.name;
    DownloadFileCheckpoint kept;
    ASSERT_TRUE(loadCheckpoint(checkpointOf("k"), kept)) << c.name;
    // Taken before the edit, which may overwrite the only record of this path; the file is removed
    // by it at the end of the case.
    const std::string ownTemporary = kept.TempFileInfo.TempFileUrl;
    c.edit(kept);
    ASSERT_TRUE(recordCheckpointFile(checkpointOf("k"), kept)) << c.name;
    // A new seed gives other bytes of the same size, and "source" then names the new content to
    // compare with.
    if (c.replaceObject) source = putObject("k", 3 * kMiB + 5, ++seed);

    gate({});
    auto again = download(engine, "k", target);
    ASSERT_TRUE(again) << c.name << ": " << again.error().message;
    // An edited record is dropped as a whole: the parts it marks as completed are fetched again as
    // well.
    EXPECT_EQ(sent, (std::set<int>{1, 2, 3, 4})) << c.name;
    EXPECT_EQ(fileMd5(target), fileMd5(source)) << c.name;
    EXPECT_EQ(fileMd5(outside), assist::HexMd5(precious)) << c.name;
    EXPECT_FALSE(fs::exists(checkpointOf("k"))) << c.name;
    // The record that named another file no longer names the old one.
    fs::remove(ownTemporary);
    EXPECT_TRUE(leftovers(dir).empty()) << c.name;
  }
}

TEST_F(DownloadOnServer, RangedDownloadThroughASignedUrlResumes) {
  std::string source = putObject("s/k", 3 * kMiB + 5, 7);
  std::string url = oracle("print(s3.generate_presigned_url('get_object', Params={'Bucket': b, 'Key': 's/k'}), end='')");
  ASSERT_TRUE(url.starts_with("http")) << url;
  std::mutex sendMu;
  std::vector<std::string> ranges;
  // Stands in for the engine's own request. Parts may be sent from several threads, hence the lock
  // around the list.
  GetSender send = [&](const vltclient::GetObjectInput& in) {
    {
      std::lock_guard lock(sendMu);
      ranges.push_back(in.Range);
    }
    vltclient::HeaderMap headers;
    // The URL is fixed, so the range and the entity tag travel as headers, and only when they are
    // set.
    if (!in.Range.empty()) headers["Range"] = {in.Range};
    if (!in.IfMatch.empty()) headers["If-Match"] = {in.IfMatch};
    return client->GetObjectWithSignedUrl(url, headers);
  };
  auto meta = statObject(Engine(*client, counters, settings), bucket, "s/k", "");
  ASSERT_TRUE(meta);
  std::string target = (dir / "signed").string();
  Engine engine(*client, counters, settings, {}, seams());
  gate({3});
  // A share names no bucket: its checkpoint goes by the key alone.
  ASSERT_FALSE(downloadBigFile(engine, "", "s/k", "", target, *meta, nullptr, nullptr, send));
  // Four parts but three requests: the one held back by the gate never reached the sender.
  EXPECT_EQ(ranges.size(), 3u);
  EXPECT_FALSE(fs::exists(target));

  ranges.clear();
  gate({});
  auto second = downloadBigFile(engine, "", "s/k", "", target, *meta, nullptr, nullptr, send);
  ASSERT_TRUE(second) << second.error().message;
  // Part 3 starts at 2 x 1048576 = 2097152 and ends one byte before 3145728.
  EXPECT_EQ(ranges, (std::vector<std::string>{"bytes=2097152-3145727"}));
  EXPECT_EQ(fileMd5(target), fileMd5(source));

  // A replaced object answers the pinned entity tag with 412: no mixed file.
  gate({2});
  std::string other = (dir / "other").string();
  ASSERT_FALSE(downloadBigFile(engine, "", "s/k", "", other, *meta, nullptr, nullptr, send));
  // The new object has the same size, so the entity tag is what tells the two apart.
  putObject("s/k", 3 * kMiB + 5, 8);
  gate({});
  // Still passes the metadata read before the replacement, so the remaining part asks for the old
  // tag.
  auto replaced = downloadBigFile(engine, "", "s/k", "", other, *meta, nullptr, nullptr, send);
  ASSERT_FALSE(replaced);
  // The bucket was given as empty, so the message names the key alone.
  EXPECT_EQ(replaced.error().message, "Source object [s/k] changed");
  EXPECT_FALSE(fs::exists(other));
}

TEST_F(DownloadOnServer, OnlyASingleRangedDownloadShowsWaitingHints) {
  // The sum has to be known before the upload; putObject then makes the same file again from the
  // same seed and size.
  const std::string sum = fileMd5(makeFile("src-9", 2 * kMiB, 9));
  putObject("h", 2 * kMiB, 9, "{'md5chksum': '" + sum + "'}");
  settings.verifyMd5 = true;
  Engine engine(*client, counters, settings, {}, seams());
  auto meta = statObject(engine, bucket, "h", "");
  ASSERT_TRUE(meta);
  // Passing no bar makes the download show its own progress; passing one stands for a run among
  // several, which must stay silent.
  for (bool ownBar : {true, false}) {
    auto batchBar = progress::NewBar(false, counters);
    testing::CapturedOutput seen;
    // Two captures are needed: the sink receives the printed lines, while the drawn hints go to
    // standard output.
    Engine hinted(*client, counters, settings, seen.sink());
    ::testing::internal::CaptureStdout();
    auto done = downloadBigFile(hinted, bucket, "h", "", (dir / "h-out").string(), *meta,
                                ownBar ? nullptr : batchBar.get(), nullptr);
    std::string shown = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(done) << done.error().message;
    if (!ownBar) {
      EXPECT_EQ(shown, "");
      EXPECT_EQ(seen.printedText(), "");
      continue;
    }
    // The console line of the rename; the drawn hints go to the terminal.
    EXPECT_EQ(seen.printedText(), "Waiting to rename temporary file...\n");
    // A step faster than the hint's first drawing shows its line end only.
    for (std::string hint : {"Waiting to prepare the temp file [2097152]", "Waiting to caculate the md5 value"})
      for (size_t at; (at = shown.find(hint)) != std::string::npos;) shown.erase(at, hint.size());
    // Whether a hint is drawn depends on timing, so the hints are cut out first; only dots, blanks
    // and line ends may be left.
    EXPECT_EQ(shown.find_first_not_of(". \r\n"), std::string::npos) << shown;
    EXPECT_EQ(done->md5, sum);
  }
}

TEST_F(DownloadOnServer, ObjectReplacedUnderWayIsNeverMixedIntoTheFile) {
  settings.checkSourceChange = false;  // the pin holds without it
  putObject("k", 3 * kMiB + 5, 1);
  std::string target = (dir / "out").string();
  std::ofstream(target) << "old content";
  Engine engine(*client, counters, settings, {}, seams());
  bool replaced = false;
  // The hook swaps the object when part 3 is about to be fetched. The flag keeps this to a single
  // time, and the lock guards it in case hooks run at once.
  gate({}, [&](int part) {
    std::lock_guard lock(mu);
    if (part == 3 && !replaced) {
      replaced = true;
      // Same size, other bytes: a file mixed from both objects would have the right length, so
      // only the tag can stop it.
      putObject("k", 3 * kMiB + 5, 2);
    }
  });
  // One part at a time, so parts 1 and 2 have come from the old object before part 3 brings in the
  // new one.
  settings.parallel = 1;
  Engine serial(*client, counters, settings, {}, seams());
  auto done = download(serial, "k", target);
  ASSERT_FALSE(done);
  // The refused part ends the run with this error rather than with a file that fails some later
  // check.
  EXPECT_EQ(done.error().message, "Source object [k] in the bucket [" + bucket + "] changed");
  EXPECT_EQ(fileMd5(target), assist::HexMd5("old content"));
  EXPECT_FALSE(fs::exists(checkpointOf("k")));  // the next run starts afresh
  EXPECT_TRUE(leftovers(dir).empty());
}

TEST_F(DownloadOnServer, WrongMd5LeavesTheTargetAlone) {
  settings.verifyMd5 = true;
  Engine engine(*client, counters, settings, {}, seams());
  // One size below the threshold and one above it, so both download paths have to verify before
  // they rename.
  for (int64_t size : {int64_t(1000), 3 * kMiB}) {
    std::string key = "bad-" + std::to_string(size);
    putObject(key, size, 3, "{'md5chksum': '00000000000000000000000000000000'}");
    std::string target = (dir / key).string();
    std::ofstream(target) << "old content";
    auto done = download(engine, key, target);
    ASSERT_FALSE(done) << size;
    EXPECT_EQ(done.error().kind, FailureKind::VerifyMd5) << size;
    EXPECT_EQ(fileMd5(target), assist::HexMd5("old content")) << size;
    EXPECT_TRUE(leftovers(dir).empty()) << size;
  }
  // The sum is known only after the file has been made, so it is added afterwards by copying the
  // object onto itself with replaced metadata.
  std::string good = putObject("good", 3 * kMiB, 4);
  ASSERT_EQ(oracle("s3.copy_object(Bucket=b, Key='good', CopySource={'Bucket': b, 'Key': 'good'}, "
                   "Metadata={'md5chksum': '" + fileMd5(good) + "'}, MetadataDirective='REPLACE')\nprint('ok')"),
            "ok\n");
  auto done = download(engine, "good", (dir / "good").string());
  ASSERT_TRUE(done) << done.error().message;
  EXPECT_EQ(done->md5, fileMd5(good));
}

TEST_F(DownloadOnServer, ReadOnlyTargetFailsAndStaysWhole) {
  putObject("k", 1000);
  std::string target = (dir / "ro").string();
  std::ofstream(target) << "keep";
  fs::permissions(target, fs::perms::owner_read);
  Engine engine(*client, counters, settings, {}, seams());
  // A user such as root may write the file in spite of its mode, and the refusal could then not be
  // seen. Asked after the mode is set, or the answer would mean nothing.
  if (::access(target.c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights that ignore file modes";
  ASSERT_FALSE(download(engine, "k", target));
  EXPECT_EQ(fileMd5(target), assist::HexMd5("keep"));
  EXPECT_TRUE(leftovers(dir).empty());
}

TEST_F(DownloadOnServer, FolderDownloadRecreatesTheTreeAndRefusesUnsafeKeys) {
  std::string a = putObject("d/a.txt", 100, 1);
  std::string b = putObject("d/sub/b.bin", 2 * kMiB + 1, 2);
  // The doubled slash leaves an empty path element, which makes this the one key the download has
  // to refuse.
  putObject("d/x//y", 10, 3);
  // A key ending in a slash with no body stands for a folder and must come back as an empty one.
  ASSERT_EQ(oracle("s3.put_object(Bucket=b, Key='d/empty/', Body=b'')\nprint('ok')"), "ok\n");
  fs::path out = dir / "out";
  fs::create_directories(out);
  Engine engine(*client, counters, settings, {}, seams());
  std::mutex reportMu;
  std::map<std::string, std::string> outcomes;
  FolderDownloadOptions options;
  options.jobs = 3;
  // With three jobs, reports can arrive at the same time, so the map is filled under the lock.
  options.report = [&](const std::string& key, const std::string&, const Result<DownloadOutcome>& outcome) {
    std::lock_guard lock(reportMu);
    outcomes[key] = outcome ? "ok" : outcome.error().message;
  };
  auto done = downloadDir(engine, bucket, "d/", out.string(), options);
  // One refused key makes the whole call fail, yet the other keys are downloaded, as the checks
  // below show.
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().message, "UncompeletedError");
  EXPECT_EQ(done.error().kind, FailureKind::Uncompleted);
  EXPECT_EQ(outcomes["d/x//y"], "Cannot download the specified key [d/x//y] in the bucket [" + bucket + "]");
  EXPECT_EQ(outcomes["d/a.txt"], "ok");
  EXPECT_EQ(fileMd5((out / "d" / "a.txt").string()), fileMd5(a));
  EXPECT_EQ(fileMd5((out / "d" / "sub" / "b.bin").string()), fileMd5(b));
  EXPECT_TRUE(fs::is_directory(out / "d" / "empty"));
  // The refused key must not even leave its parent folder behind.
  EXPECT_FALSE(fs::exists(out / "d" / "x"));

  // -flat drops the prefix itself.
  fs::path flat = dir / "flat";
  fs::create_directories(flat);
  options.flat = true;
  // Fails again because of the same refused key. The prefix has no trailing slash this time, and
  // "a.txt" has to land directly in the output folder.
  ASSERT_FALSE(downloadDir(engine, bucket, "d", flat.string(), options));
  EXPECT_EQ(fileMd5((flat / "a.txt").string()), fileMd5(a));
}

}  // namespace
}  // namespace orvex::storagetool::transfer
