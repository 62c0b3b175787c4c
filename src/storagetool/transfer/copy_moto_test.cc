// Server-side copies against the loopback S3 server: the destination holds
// the source's bytes, an interrupted multipart copy resumes with the
// missing parts, and a source replaced under way never ends up mixed in.
#include <set>

#include "storagetool/progress/context.h"
#include "storagetool/transfer/checkpoint_files.h"
#include "storagetool/transfer/copies.h"
#include "storagetool/transfer/downloads.h"
#include "storagetool/transfer/folder_copy.h"
#include "storagetool/transfer/part_plan.h"
#include "storagetool/transfer/transfer_test_support.h"

namespace orvex::storagetool::transfer {
namespace {

using testing::kMiB;
namespace fs = std::filesystem;

// Shared steps for the copy tests. Objects are written and inspected through the oracle, a Python
// script run against the same server, so the expectations do not rest on the copy code under test.
class CopyOnServer : public testing::TransferOnServer {
 protected:
  // Stores a generated file as an object with known metadata and content type, and returns the
  // local path so that a test can compare MD5s later. The file name depends on the seed alone: a
  // second call with the same seed writes the same path again.
  std::string putObject(const std::string& key, int64_t size, unsigned seed = 1) {
    std::string path = makeFile("src-" + std::to_string(seed), size, seed);
    EXPECT_EQ(oracle("s3.put_object(Bucket=b, Key='" + key + "', Body=open('" + path +
                     "', 'rb').read(), Metadata={'origin': 'src'}, ContentType='text/x-test')\nprint('ok')"),
              "ok\n");
    return path;
  }
  // Looks the source up first, so the copy is pinned to the object as it is at this moment, then
  // picks the method by size. A size equal to the threshold already goes the multipart way. A test
  // that needs a stale source must call the copy functions itself.
  Result<CopyOutcome> copy(Engine& engine, const std::string& from, const std::string& to,
                           const ObjectAttributes& attributes = {}) {
    auto meta = statObject(engine, bucket, from, "");
    if (!meta) return Fail(meta.error());
    CopySource source{bucket, from, "", *meta};
    if (meta->Size >= engine.settings().bigfileThreshold)
      return copyBigObject(engine, source, bucket, to, attributes, nullptr);
    return copySmallObject(engine, source, bucket, to, attributes);
  }
  // Has to name the same file the copy uses, so the key is that of the destination, not of the
  // source.
  std::string checkpointOf(const std::string& key) {
    return getCheckpointFile(settings.checkpointDir, bucket, key, "", CheckpointKind::Copy);
  }
  // Uploads neither completed nor aborted. A test that expects 0 proves that no parts were left
  // behind on the server.
  std::string pendingUploads() { return oracle("print(len(s3.list_multipart_uploads(Bucket=b).get('Uploads', [])))"); }
};

TEST_F(CopyOnServer, SmallAndMultipartCopiesHoldTheSourceBytesAndAttributes) {
  Engine engine(*client, counters, settings, {}, seams());
  struct Case {
    const char* from;
    int64_t size;
  } cases[] = {{"empty", 0}, {"small", 1000}, {"big", 11 * kMiB + 3}};
  for (const Case& c : cases) {
    // The sizes give the seeds 1, 13 and 12 (1000 % 13 is 12, plus 1), so the three source files
    // have different names and none overwrites another.
    std::string source = putObject(c.from, c.size, unsigned(c.size % 13 + 1));
    std::string to = std::string("copy/") + c.from;
    auto done = copy(engine, c.from, to);
    ASSERT_TRUE(done) << c.from << ": " << done.error().message;
    EXPECT_EQ(objectMd5(to), fileMd5(source) + " " + std::to_string(c.size) + "\n") << c.from;
    EXPECT_EQ(oracle("h = s3.head_object(Bucket=b, Key='" + to + "')\nprint(h['Metadata'], h['ContentType'])"),
              "{'origin': 'src'} text/x-test\n")
        << c.from;
    // A finished copy leaves no checkpoint; for the two small objects none may appear in the first
    // place.
    EXPECT_FALSE(fs::exists(checkpointOf(to))) << c.from;
  }
  // A metadata map replaces the user metadata and may set the content type.
  ObjectAttributes attributes;
  // The Content-Type entry has to end up as the object's content type and not among its user
  // metadata, which the expected output below shows by listing only `origin`.
  attributes.metadata = {{"Content-Type", "image/png"}, {"origin", "map"}};
  ASSERT_TRUE(copy(engine, "small", "replaced", attributes));
  EXPECT_EQ(oracle("h = s3.head_object(Bucket=b, Key='replaced')\nprint(h['Metadata'], h['ContentType'])"),
            "{'origin': 'map'} image/png\n");
}

TEST_F(CopyOnServer, InterruptedMultipartCopyResumesWithTheMissingPartsOnly) {
  std::string source = putObject("src", 11 * kMiB);
  Engine engine(*client, counters, settings, {}, seams());
  // Part 3 is made to fail, so the first copy stops with parts 1 and 2 done and its checkpoint on
  // disk.
  gate({3});
  ASSERT_FALSE(copy(engine, "src", "dst"));
  CopyObjectCheckpoint kept;
  ASSERT_TRUE(loadCheckpoint(checkpointOf("dst"), kept));
  ASSERT_EQ(kept.CopyParts.size(), 3u);
  // The parts are stored in order from index 0, so index 2 is part 3, the one that was held back.
  EXPECT_TRUE(kept.CopyParts[0].IsCompleted);
  EXPECT_FALSE(kept.CopyParts[2].IsCompleted);

  gate({});
  auto done = copy(engine, "src", "dst");
  ASSERT_TRUE(done) << done.error().message;
  // Only the missing part went out on the second run. Parts 1 and 2 were taken from the
  // checkpoint, which works only if the same upload id is used again.
  EXPECT_EQ(sent, (std::set<int>{3}));
  EXPECT_EQ(objectMd5("dst"), fileMd5(source) + " " + std::to_string(11 * kMiB) + "\n");
  EXPECT_EQ(pendingUploads(), "0\n");
}

TEST_F(CopyOnServer, CheckpointWithPartsThatDoNotFitStartsAfresh) {
  std::string source = putObject("src", 11 * kMiB);
  Engine engine(*client, counters, settings, {}, seams());
  gate({3});
  ASSERT_FALSE(copy(engine, "src", "dst"));
  CopyObjectCheckpoint kept;
  ASSERT_TRUE(loadCheckpoint(checkpointOf("dst"), kept));
  // Damages the record in one place only: the third part gets a number beyond the 10000 that S3
  // allows, while the source and the upload id still fit. The copy has to notice this from the
  // parts themselves.
  kept.CopyParts[2].PartNumber = 70000;
  ASSERT_TRUE(recordCheckpointFile(checkpointOf("dst"), kept));

  gate({});
  auto done = copy(engine, "src", "dst");
  ASSERT_TRUE(done) << done.error().message;
  // All three parts are sent again, including the two that the record still marked as completed.
  EXPECT_EQ(sent, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(objectMd5("dst"), fileMd5(source) + " " + std::to_string(11 * kMiB) + "\n");
  EXPECT_EQ(pendingUploads(), "0\n");  // the edited record's upload was aborted
}

TEST_F(CopyOnServer, SourceReplacedUnderWayIsNeverMixedIn) {
  settings.checkSourceChange = false;  // the pin holds without it
  putObject("src", 11 * kMiB, 1);
  // One worker takes the parts in order, so part 1 is copied from the first source before the
  // replacement below happens at part 2.
  settings.parallel = 1;
  Engine engine(*client, counters, settings, {}, seams());
  // Runs as part 2 is about to be sent and puts an object of the same size with other bytes in
  // place of the source. The length cannot give the change away; the pinned ETag must.
  gate({}, [&](int part) {
    if (part == 2) putObject("src", 11 * kMiB, 2);
  });
  auto done = copy(engine, "src", "dst");
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().message, "Source object [src] in the bucket [" + bucket + "] changed");
  // The destination was never created: the oracle reports the key as missing rather than giving an
  // MD5.
  EXPECT_NE(objectMd5("dst").find("NoSuchKey"), std::string::npos);
  EXPECT_EQ(pendingUploads(), "0\n");
  // A checkpoint for a source that no longer exists could not be resumed, so it has to go together
  // with the upload.
  EXPECT_FALSE(fs::exists(checkpointOf("dst")));
}

TEST_F(CopyOnServer, SmallCopyOfAReplacedSourceFails) {
  settings.checkSourceChange = false;
  putObject("src", 1000, 1);
  Engine engine(*client, counters, settings, {}, seams());
  auto meta = statObject(engine, bucket, "src", "");
  ASSERT_TRUE(meta);
  // Replaced after the lookup, so `meta` is stale. The `copy` helper is avoided here because it
  // would look the new object up and succeed.
  putObject("src", 1000, 2);
  auto done = copySmallObject(engine, {bucket, "src", "", *meta}, bucket, "dst", {});
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().message, "Source object [src] in the bucket [" + bucket + "] changed");
}

// Without -strict-url p//k would land on dest/k.
TEST_F(CopyOnServer, FolderCopyWithStrictUrlKeepsDistinctKeysDistinct) {
  std::string k = putObject("p/k", 100, 1);
  // Another size and seed than p/k, so if the two keys met on one destination, at least one of the
  // checks below would fail.
  std::string kk = putObject("p//k", 200, 2);
  std::string big = putObject("p/big", 6 * kMiB, 3);
  Engine engine(*client, counters, settings, {}, seams());
  FolderCopyOptions options;
  options.flat = true;
  options.strictUrl = true;
  options.jobs = 3;
  auto done = copyDir(engine, bucket, "p", bucket, "dest", options);
  ASSERT_TRUE(done) << done.error().message;
  EXPECT_EQ(objectMd5("dest/k"), fileMd5(k) + " 100\n");
  EXPECT_EQ(objectMd5("dest//k"), fileMd5(kk) + " 200\n");
  EXPECT_EQ(objectMd5("dest/big"), fileMd5(big) + " " + std::to_string(6 * kMiB) + "\n");
  EXPECT_EQ(pendingUploads(), "0\n");
}

TEST_F(CopyOnServer, FolderCopyTakesFilteredAndConfirmedKeysOnly) {
  ASSERT_EQ(oracle("for k in ['p/a.txt', 'p/b.log', 'p/c.txt', 'p/f/']:\n"
                   "    s3.put_object(Bucket=b, Key=k, Body=b'x')\nprint('ok')"),
            "ok\n");
  Engine engine(*client, counters, settings, {}, seams());
  FolderCopyOptions options;
  options.flat = true;
  // One job keeps the questions in listing order, which the check of asked[0] needs, and lets the
  // callback fill the plain vector without a lock.
  options.jobs = 1;
  options.filters.names = [](std::string_view key) { return key.ends_with(".txt"); };
  options.filters.force = false;
  std::vector<std::string> asked;
  options.filters.ask = [&](std::string_view prompt) {
    asked.emplace_back(prompt);
    // Answers yes to everything except p/c.txt, by looking for the bracketed key in the prompt.
    return prompt.find("[p/c.txt]") == std::string_view::npos;
  };
  ASSERT_TRUE(copyDir(engine, bucket, "p", bucket, "q", options));
  // The folder object passes the name filter without -mf; c.txt was refused.
  EXPECT_EQ(oracle("print(sorted(o['Key'] for o in s3.list_objects(Bucket=b, Prefix='q')['Contents']))"),
            "['q/a.txt', 'q/f/']\n");
  // Three questions for four objects: a.txt, c.txt and the folder object. b.log was dropped by the
  // name filter before anyone was asked.
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0], "Do you want copy key [p/a.txt] in the bucket [" + bucket + "] to key [q/a.txt] in the bucket [" +
                          bucket + "] ? Please input (y/n) to confirm:");
}

// Sums what the copy sends to its bar.
class SummingBar : public progress::NilSingleBarChan {
 public:
  // Amounts are added with their sign, so progress taken back before a retry lowers the sum again.
  // The sum is atomic because several part workers may report at once.
  void Send64(int64_t amount) override { sum += amount; }
  std::atomic<int64_t> sum{0};
};

TEST_F(CopyOnServer, MultipartCopyAdvancesTheBarByBytesOrByParts) {
  putObject("src", 11 * kMiB + 3);
  Engine engine(*client, counters, settings, {}, seams());
  auto meta = statObject(engine, bucket, "src", "");
  ASSERT_TRUE(meta);
  const CopySource source{bucket, "src", "", *meta};
  struct Case {
    bool countParts;
    // The same object gives 11 MiB + 3 when the bar counts bytes, and 3 when it counts parts, one
    // for each part.
    int64_t want;
  } cases[] = {{false, 11 * kMiB + 3}, {true, 3}};
  for (const Case& c : cases) {
    SummingBar bar;
    ASSERT_TRUE(copyBigObject(engine, source, bucket, "dst", {}, &bar, c.countParts)) << c.countParts;
    EXPECT_EQ(bar.sum.load(), c.want) << c.countParts;
  }
}

TEST_F(CopyOnServer, FolderCopyTotalsFollowWhatTheBarCounts) {
  putObject("p/empty", 0, 1);
  putObject("p/small", 100, 2);
  putObject("p/big", 11 * kMiB, 3);
  struct Case {
    bool showBytesForCopy;
    // Only the big and the small object add bytes: 11 MiB + 100 + 0. When the bar counts objects
    // and parts, a byte total would be misleading, so -1 is expected instead.
    int64_t totalStream;  // -1 when the bar counts objects and parts
  } cases[] = {{true, 11 * kMiB + 100}, {false, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.showBytesForCopy);
    settings.showBytesForCopy = c.showBytesForCopy;
    Engine engine(*client, counters, settings, {}, seams());
    FolderCopyOptions options;
    options.flat = true;
    ASSERT_TRUE(copyDir(engine, bucket, "p", bucket, "q", options));
    // Three for both rounds, although they share `counters`: the second folder copy must not add
    // to the count of the first. The empty object counts too.
    EXPECT_EQ(counters.TotalCount.load(), 3);
    EXPECT_EQ(counters.TotalStream.load(), c.totalStream);
  }
  // 11 MiB in parts of 5 MiB makes 5 + 5 + 1, so 3 units. The 100 bytes below are copied in one
  // request and count as 1.
  EXPECT_EQ(copyBarUnits(11 * kMiB, 5 * kMiB, 5 * kMiB), 3);
  EXPECT_EQ(copyBarUnits(100, 5 * kMiB, 5 * kMiB), 1);
}

TEST_F(CopyOnServer, CrossRegionFolderCopyHoldsEveryObjectToOneBarAndOneLimiter) {
  auto crr = vltclient::VltClient::New("AK", "SK", testing::MotoServer::shared().endpoint(),
                                       {vltclient::WithRegion("us-east-1"), vltclient::WithMaxRetryCount(0)});
  ASSERT_TRUE(crr);
  putObject("far/a", 100, 1);
  putObject("far/b", 200, 2);
  putObject("far/c", 0, 3);
  settings.rateLimitThreshold = 1048576;
  std::atomic<int64_t> seconds{0}, asked{0};
  // A clock a second further at every look: every read is granted, and
  // each look shows the limiter was asked.
  settings.rateLimitTiming.nowSeconds = [&]() -> int64_t {
    asked += 1;
    return seconds += 1;
  };
  Engine engine(*client, counters, settings, {}, seams());
  // The engine holds a plain pointer, so `crr` must outlive it; it is declared first and therefore
  // destroyed last.
  engine.crrClient = crr->get();
  std::set<progress::SingleBarChan*> bars;
  std::set<ratelimit::RateLimiter*> limiters;
  FolderCopyOptions options;
  options.jobs = 1;
  options.flat = true;
  // Called for each object of the folder in place of the engine's own copy. It records which bar
  // and limiter came with the member and then passes them on, so that copySmallObjectCrr makes
  // none of its own.
  options.copyOne = [&](const FolderCopyMember& member) {
    const auto& [listed, from, to, bar, limiter, countsParts] = member;
    bars.insert(bar);
    limiters.insert(limiter.get());
    return bool(copySmallObjectCrr(engine, CopySource{bucket, from, "", listed}, bucket, "near/" + to, {}, bar, limiter));
  };
  ASSERT_TRUE(copyDir(engine, bucket, "far", bucket, "", options));
  EXPECT_EQ(bars.size(), 1u);
  ASSERT_EQ(limiters.size(), 1u);
  // Needed besides the count of one: a set holding only a null pointer would also have size 1, and
  // each object would then have created a separate limiter.
  EXPECT_NE(*limiters.begin(), nullptr);
  EXPECT_GT(asked.load(), 1);
  // The bar of a cross-region folder counts bytes.
  EXPECT_EQ(counters.TotalCount.load(), 3);
  // The three objects hold 100 + 200 + 0 bytes.
  EXPECT_EQ(counters.TotalStream.load(), 300);
  EXPECT_EQ(objectMd5("near/b"), objectMd5("far/b"));
  // Without its per-object copy a cross-region folder copy sends nothing.
  EXPECT_FALSE(copyDir(engine, bucket, "far", bucket, "other", FolderCopyOptions{}));
}

TEST_F(CopyOnServer, CrossRegionCopiesStreamThroughAndResume) {
  // The second region is a second client of the same loopback server.
  auto crr = vltclient::VltClient::New("AK", "SK", testing::MotoServer::shared().endpoint(),
                                       {vltclient::WithRegion("us-east-1"), vltclient::WithMaxRetryCount(0),
                                        vltclient::WithSignature(vltclient::kSignatureV4)});
  ASSERT_TRUE(crr);
  std::string small = putObject("crr/small", 1000, 1);
  std::string big = putObject("crr/big", 11 * kMiB + 1, 2);
  // No retries, so a part held back by the gate fails the copy at once.
  settings.maxRetryCount = 0;
  settings.verifyMd5 = true;
  Engine engine(*client, counters, settings, {}, seams());
  engine.crrClient = crr->get();
  std::vector<std::string> warnings;
  engine.setWarningSink([&](const std::string& w, const std::string&) { warnings.push_back(w); });
  // Looks the key up anew on each call. That matters further down, where crr/big is replaced:
  // later calls pin the new object, while a CopySource taken earlier stays pinned to the old one.
  auto sourceOf = [&](const std::string& key) {
    auto meta = statObject(engine, bucket, key, "");
    EXPECT_TRUE(meta);
    return CopySource{bucket, key, "", *meta};
  };
  auto one = copySmallObjectCrr(engine, sourceOf("crr/small"), bucket, "out/small", {}, nullptr);
  ASSERT_TRUE(one) << one.error().message;
  EXPECT_EQ(objectMd5("out/small"), fileMd5(small) + " 1000\n");
  EXPECT_EQ(oracle("print(s3.head_object(Bucket=b, Key='out/small')['Metadata'])"), "{'origin': 'src'}\n");

  // Interrupts the big copy in the middle: part 2 is missing while part 3 may be done. The second
  // run may send nothing but part 2.
  gate({2});
  ASSERT_FALSE(copyBigObjectCrr(engine, sourceOf("crr/big"), bucket, "out/big", {}, nullptr));
  gate({});
  auto resumed = copyBigObjectCrr(engine, sourceOf("crr/big"), bucket, "out/big", {}, nullptr);
  ASSERT_TRUE(resumed) << resumed.error().message;
  EXPECT_EQ(sent, (std::set<int>{2}));
  EXPECT_EQ(objectMd5("out/big"), fileMd5(big) + " " + std::to_string(11 * kMiB + 1) + "\n");

  // The MD5 text the caller stores: the streamed bytes' for a small copy,
  // the source's md5chksum for a large one (a warning when it has none).
  EXPECT_EQ(one->md5, fileMd5(small));
  EXPECT_EQ(resumed->md5, "");
  EXPECT_EQ(warnings, std::vector<std::string>{"Cannot get the valid md5 value of key [crr/big] in bucket [" + bucket +
                                               "] to check"});
  CopySource claimedSum = sourceOf("crr/big");
  // Any text will do, as the value is handed through to the caller and not compared with the
  // streamed bytes here.
  claimedSum.meta.Metadata["md5chksum"] = "claimed";
  auto summed = copyBigObjectCrr(engine, claimedSum, bucket, "out/summed", {}, nullptr);
  ASSERT_TRUE(summed) << summed.error().message;
  EXPECT_EQ(summed->md5, "claimed");

  // A source replaced before the copy reads it is refused, not mixed in.
  CopySource stale = sourceOf("crr/big");
  // Same size, other bytes: only the ETag in `stale` can tell the two apart.
  putObject("crr/big", 11 * kMiB + 1, 3);
  auto changed = copyBigObjectCrr(engine, stale, bucket, "out/stale", {}, nullptr);
  ASSERT_FALSE(changed);
  EXPECT_EQ(changed.error().message, "Source object [crr/big] in the bucket [" + bucket + "] changed");
  EXPECT_EQ(pendingUploads(), "0\n");

  // Lengths checked on the destination, with and without the MD5 check.
  for (bool md5 : {false, true}) {
    TransferSettings checked = settings;
    checked.verifyMd5 = md5;
    checked.verifyLength = true;
    Engine lengths(*client, counters, checked);
    lengths.crrClient = crr->get();
    auto small = copySmallObjectCrr(lengths, sourceOf("crr/small"), bucket, "out/len-small", {}, nullptr);
    ASSERT_TRUE(small) << small.error().message << " md5 " << md5;
    auto whole = copyBigObjectCrr(lengths, sourceOf("crr/big"), bucket, "out/len-big", {}, nullptr);
    ASSERT_TRUE(whole) << whole.error().message << " md5 " << md5;
    // Compared with the object on the server and not with the local file `big`, because crr/big
    // was replaced above.
    EXPECT_EQ(objectMd5("out/len-big"), objectMd5("crr/big")) << md5;
  }

  // A destination of another length is deleted and the copy fails.
  TransferSettings checked = settings;
  checked.verifyLength = true;
  Engine lengths(*client, counters, checked);
  CopySource claimed = sourceOf("crr/small");
  // The real object has 1000 bytes, so a claimed size of 999 forces a mismatch without damaging
  // the copy. The outcome passed below has no md5, so the length is checked even though verifyMd5
  // is on in these settings.
  claimed.meta.Size = 999;
  auto wrong = checkLengthCrr(lengths, claimed, bucket, "out/len-small", {"id", 200});
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().message, "Verify length failed after copying key [crr/small] in the bucket [" + bucket +
                                       "], source length [999] destination length [1000]");
  EXPECT_EQ(wrong.error().kind, FailureKind::VerifyLength);
  EXPECT_EQ(wrong.error().requestId, "id");
  EXPECT_EQ(oracle("print(s3.list_objects_v2(Bucket=b, Prefix='out/len-small')['KeyCount'])"), "0\n");
  // A destination not found after the copy was answered is lost: a failure, not a warning.
  auto lost = checkLengthCrr(lengths, sourceOf("crr/small"), bucket, "out/len-small", {"id", 200});
  ASSERT_FALSE(lost);
  EXPECT_EQ(lost.error().message, "Verify length failed after copying key [crr/small] in the bucket [" + bucket +
                                      "], source length [1000], the copied key [out/len-small] in the bucket [" +
                                      bucket + "] is missing");
  EXPECT_EQ(lost.error().kind, FailureKind::VerifyLength);
  EXPECT_EQ(lost.error().requestId, "id");

  // No crrClient is set on this engine. readSource refuses before any request is made, so nothing
  // is written to out/x.
  Engine without(*client, counters, settings);
  auto refused = copySmallObjectCrr(without, sourceOf("crr/small"), bucket, "out/x", {}, nullptr);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "No cross-region client");
}

}  // namespace
}  // namespace orvex::storagetool::transfer
