// Downloads over signed URLs against the loopback S3 server: large objects
// come in ranges through the URL, a cut run resumes with the missing
// ranges only (also under a renewed signature), and an object replaced
// between ranges fails and leaves the old target whole.
#include <fmt/format.h>

#include <set>

#include "storagetool/framework/client_setup.h"
#include "storagetool/commands/share/signed_download.h"
#include "storagetool/transfer/transfer_test_support.h"

namespace orvex::storagetool::commands::share {

using namespace framework;
namespace {

namespace fs = std::filesystem;
using transfer::testing::kMiB;

// Fixture for downloads over both URL forms, with limits small enough that objects of a few MiB
// exercise the ranged path. A test uploads an object, writes an old target, sets the gate for the
// parts that are to fail, runs download(), then looks at the parts sent, the target, the
// checkpoint and the temporary files.
class SignedDownloadOnServer : public transfer::testing::TransferOnServer {
 protected:
  // The base SetUp has to run first, as the client moved below comes from it.
  void SetUp() override {
    TransferOnServer::SetUp();
    settings.partSize = kMiB;
    // Threshold and part size are equal, so an object of exactly 1 MiB goes by ranges and has a
    // single part.
    settings.bigfileThreshold = kMiB;
    settings.parallel = 3;
    // With no retries a gated part stays missing, which is what leaves a cut run for the resume
    // test.
    settings.maxRetryCount = 0;
    // Ownership passes to `shared`, so the tests reach the client through it and no longer through
    // `client`.
    shared = std::shared_ptr<vltclient::VltClient>(std::move(client));
  }
  // Writes a local file made from `seed` and uploads it with a Python snippet. The returned path
  // is the reference copy for the MD5 comparison. The file is named after the seed, so two objects
  // with one seed share a source path; key and path stand in single quotes in the snippet and must
  // contain none.
  std::string putObject(const std::string& key, int64_t size, unsigned seed) {
    std::string path = makeFile("src-" + std::to_string(seed), size, seed);
    EXPECT_EQ(oracle("s3.put_object(Bucket=b, Key='" + key + "', Body=open('" + path + "', 'rb').read())\nprint('ok')"),
              "ok\n");
    return path;
  }
  // The two forms a caller hands in: a resource URL used as it stands, and
  // a share's listing URL that the key is put into. `signature` stands for
  // a renewed signature.
  RequestUrl textUrl(const std::string& key, const std::string& signature = "s1") {
    return {fmt::format("{}/{}/{}?X-Amz-Signature={}", transfer::testing::MotoServer::shared().endpoint(), bucket,
                        key, signature),
            false};
  }
  // The path stops at the bucket; the object's key is added by constructGetObjectUrl.
  RequestUrl listingUrl(const std::string& signature = "s1") {
    return {fmt::format("{}/{}?AWSAccessKeyId=AK&Policy=cG9saWN5&Signature={}&prefix=",
                        transfer::testing::MotoServer::shared().endpoint(), bucket, signature),
            true};
  }
  // What a request of the object's key names: the key itself for a
  // listing URL, "<bucket>/<key>" for a path-style resource URL.
  std::string keyOf(const RequestUrl& request, const std::string& key) {
    return request.parsed ? key : bucket + "/" + key;
  }
  // Runs the two steps in the order a caller must: the metadata first, since its size picks the
  // download path and its ETag is what the ranges are pinned to. A failed metadata request is
  // returned before anything touches the target.
  transfer::Result<transfer::DownloadOutcome> download(transfer::Engine& engine, const RequestUrl& request,
                                                       const std::string& key, const std::string& target) {
    auto meta = getObjectMetadata(engine.client(), request, keyOf(request, key));
    if (!meta) return transfer::Fail(meta.error());
    return downloadOverUrl(engine, request, keyOf(request, key), target, *meta, nullptr);
  }
  // Builds the path from the same id and key that downloadOverUrl hands to the engine. If the two
  // drifted apart, the checks that no checkpoint is left would look at a file that never existed
  // and pass for nothing.
  std::string checkpointOf(const RequestUrl& request, const std::string& key) {
    const std::string named = keyOf(request, key);
    return transfer::getCheckpointFile(settings.checkpointDir, checkpointIdOf(request, named), named, "",
                                       transfer::CheckpointKind::Download);
  }
  // Looks only at the top level of `dir`, which is enough because oldTarget() places the target
  // there and temporary files lie beside it.
  std::vector<std::string> temporaries() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".temp") names.push_back(e.path().filename());
    return names;
  }
  // Opening the stream truncates the file, so each pass starts from the same known content. The
  // unnamed stream is closed at the end of its statement, before the path is returned.
  std::string oldTarget() {
    const std::string target = (dir / "target.bin").string();
    std::ofstream(target) << "the old file";
    return target;
  }

  std::shared_ptr<vltclient::VltClient> shared;
};

// The three sizes sit around the threshold: one byte below it goes in one request, exactly 1 MiB
// is one range, and 3 MiB + 7 is three full ranges and a fourth of 7 bytes.
TEST_F(SignedDownloadOnServer, BothUrlFormsFetchRangesOrOneRequestByteIdentical) {
  const struct {
    int64_t size;
    std::set<int> parts;  // the ranges sent; empty: one request
  } sizes[] = {{kMiB - 1, {}}, {kMiB, {1}}, {3 * kMiB + 7, {1, 2, 3, 4}}};
  for (bool parsed : {false, true}) {
    for (const auto& c : sizes) {
      const std::string key = "big/obj-" + std::to_string(c.size);
      // The seed differs for each size (67, 68 and 31), so no two objects share a source file.
      const std::string source = putObject(key, c.size, unsigned(c.size % 89 + 1));
      const RequestUrl request = parsed ? listingUrl() : textUrl(key);
      transfer::Engine engine(*shared, counters, settings, {}, seams());
      gate({});
      const std::string target = oldTarget();
      auto done = download(engine, request, key, target);
      ASSERT_TRUE(done) << key << " parsed=" << parsed << ": " << done.error().message;
      EXPECT_EQ(fileMd5(target), fileMd5(source)) << key << " parsed=" << parsed;
      EXPECT_EQ(sent, c.parts) << key << " parsed=" << parsed;
      EXPECT_FALSE(fs::exists(checkpointOf(request, key))) << key;
      EXPECT_TRUE(temporaries().empty()) << key;
    }
  }
}

// 5 MiB + 3 bytes make six parts. Parts 2 and 5 fail in the first run, so 1, 3, 4 and 6 are sent;
// the second run sends 2 and 5 alone. The object is uploaded once, before the loop, so its ETag is
// the same in both runs.
TEST_F(SignedDownloadOnServer, ACutRunResumesWithTheMissingRangesUnderARenewedSignature) {
  const std::string key = "big/resumed.bin";
  const std::string source = putObject(key, 5 * kMiB + 3, 7);
  for (bool parsed : {false, true}) {
    const RequestUrl first = parsed ? listingUrl("s1") : textUrl(key, "s1");
    const RequestUrl renewed = parsed ? listingUrl("s2") : textUrl(key, "s2");
    const std::string target = oldTarget();
    transfer::Engine engine(*shared, counters, settings, {}, seams());
    gate({2, 5});
    auto cut = download(engine, first, key, target);
    ASSERT_FALSE(cut) << "parsed=" << parsed;
    EXPECT_EQ(sent, (std::set<int>{1, 3, 4, 6})) << "parsed=" << parsed;
    // The old file stays whole; the plan and its temporary file wait.
    EXPECT_EQ(fileMd5(target), assist::HexMd5("the old file")) << "parsed=" << parsed;
    // Looked up under the renewed signature: the checkpoint id leaves the query out, so "s1" and
    // "s2" lead to one file.
    ASSERT_TRUE(fs::exists(checkpointOf(renewed, key))) << "parsed=" << parsed;
    EXPECT_EQ(temporaries().size(), 1u) << "parsed=" << parsed;

    gate({});
    auto resumed = download(engine, renewed, key, target);
    ASSERT_TRUE(resumed) << "parsed=" << parsed << ": " << resumed.error().message;
    EXPECT_EQ(sent, (std::set<int>{2, 5})) << "parsed=" << parsed;
    EXPECT_EQ(fileMd5(target), fileMd5(source)) << "parsed=" << parsed;
    EXPECT_FALSE(fs::exists(checkpointOf(renewed, key))) << "parsed=" << parsed;
    EXPECT_TRUE(temporaries().empty()) << "parsed=" << parsed;
  }
}

TEST_F(SignedDownloadOnServer, AnObjectReplacedBetweenRangesFailsAndLeavesTheOldTarget) {
  const std::string key = "big/replaced.bin";
  // One range at a time keeps the parts in order, so the swap at part 3 comes after parts 1 and 2
  // were fetched from the first object.
  settings.parallel = 1;
  for (bool parsed : {false, true}) {
    // Uploaded again in each pass, because the pass before left the replacement under this key.
    putObject(key, 4 * kMiB, 3);
    const RequestUrl request = parsed ? listingUrl() : textUrl(key);
    const std::string target = oldTarget();
    transfer::Engine engine(*shared, counters, settings, {}, seams());
    // Same size, other bytes: only the entity tag tells them apart.
    const std::string other = makeFile("other", 4 * kMiB, 4);
    gate({}, [&](int part) {
      if (part == 3) oracle("s3.put_object(Bucket=b, Key='" + key + "', Body=open('" + other + "', 'rb').read())");
    });
    auto done = download(engine, request, key, target);
    ASSERT_FALSE(done) << "parsed=" << parsed;
    EXPECT_EQ(done.error().kind, transfer::FailureKind::SourceChanged) << done.error().message;
    EXPECT_EQ(done.error().message, "Source object [" + keyOf(request, key) + "] changed");
    EXPECT_EQ(fileMd5(target), assist::HexMd5("the old file")) << "parsed=" << parsed;
    // The next run starts afresh: no plan, no temporary file is kept.
    EXPECT_FALSE(fs::exists(checkpointOf(request, key))) << "parsed=" << parsed;
    EXPECT_TRUE(temporaries().empty()) << "parsed=" << parsed;
  }
}

// The object is 2 MiB, above the threshold, because only the ranged path is given a checkpoint id.
TEST_F(SignedDownloadOnServer, ACheckpointPathThatIsAFolderFailsTheObject) {
  const std::string key = "big/blocked.bin";
  putObject(key, 2 * kMiB, 5);
  const RequestUrl request = textUrl(key);
  fs::create_directories(checkpointOf(request, key));
  const std::string target = oldTarget();
  transfer::Engine engine(*shared, counters, settings, {}, seams());
  auto done = download(engine, request, key, target);
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().message, "Checkpoint file for downloading [" + keyOf(request, key) + "] is a folder");
  EXPECT_EQ(fileMd5(target), assist::HexMd5("the old file"));
  EXPECT_TRUE(temporaries().empty());
}

}  // namespace
}  // namespace orvex::storagetool::commands::share
