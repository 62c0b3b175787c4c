// Uploads against the loopback S3 server: what arrives is byte for byte
// the file, and an interrupted multipart upload resumes with only the
// missing parts.
#include <sys/stat.h>
#include <utime.h>

#include <functional>
#include <mutex>
#include <set>

#include "storagetool/transfer/checkpoint_files.h"
#include "storagetool/transfer/source_check.h"
#include "storagetool/transfer/transfer_test_support.h"
#include "storagetool/transfer/uploads.h"

namespace orvex::storagetool::transfer {
namespace {

using testing::kMiB;
namespace fs = std::filesystem;

class UploadOnServer : public testing::TransferOnServer {
 protected:
  Result<UploadOutcome> upload(Engine& engine, const std::string& path, const std::string& key) {
    auto file = statLocalFile(path);
    EXPECT_TRUE(file);
    if (takesMultipart(engine, file->size)) return uploadBigFile(engine, bucket, key, *file, {}, nullptr, nullptr);
    return uploadSmallFile(engine, bucket, key, *file, {}, nullptr, nullptr);
  }
  std::string checkpointOf(const std::string& key) {
    return getCheckpointFile(settings.checkpointDir, bucket, key, "", CheckpointKind::Upload);
  }
};

TEST_F(UploadOnServer, SmallAndMultipartFilesArriveWhole) {
  struct Case {
    const char* key;
    int64_t size;
  } cases[] = {{"empty", 0}, {"small.bin", 1000}, {"dir/one-below.bin", 5 * kMiB - 1}, {"big.bin", 11 * kMiB + 7}};
  settings.verifyMd5 = true;
  Engine engine(*client, counters, settings, {}, seams());
  for (const Case& c : cases) {
    std::string path = makeFile(std::string("f-") + std::to_string(c.size), c.size);
    auto done = upload(engine, path, c.key);
    ASSERT_TRUE(done) << c.key << ": " << done.error().message;
    EXPECT_EQ(done->md5, fileMd5(path)) << c.key;
    EXPECT_EQ(objectMd5(c.key), fileMd5(path) + " " + std::to_string(c.size) + "\n") << c.key;
    EXPECT_FALSE(fs::exists(checkpointOf(c.key))) << c.key;
  }
  // The big one really went in parts of the requested size.
  EXPECT_EQ(oracle("print(s3.head_object(Bucket=b, Key='big.bin', PartNumber=1)['ContentLength'])"),
            std::to_string(5 * kMiB) + "\n");
}

TEST_F(UploadOnServer, InterruptedUploadResumesWithTheMissingPartsOnly) {
  std::string path = makeFile("f", 11 * kMiB);
  Engine engine(*client, counters, settings, {}, seams());
  gate({2});
  auto first = upload(engine, path, "k");
  ASSERT_FALSE(first);
  EXPECT_EQ(first.error().message, "connection cut");
  EXPECT_EQ(sent, (std::set<int>{1, 3}));

  UploadFileCheckpoint kept;
  ASSERT_TRUE(loadCheckpoint(checkpointOf("k"), kept));
  ASSERT_EQ(kept.UploadParts.size(), 3u);
  EXPECT_TRUE(kept.UploadParts[0].IsCompleted);
  EXPECT_FALSE(kept.UploadParts[1].IsCompleted);
  EXPECT_TRUE(kept.UploadParts[2].IsCompleted);
  EXPECT_FALSE(kept.UploadParts[2].ETag.empty());

  gate({});
  auto second = upload(engine, path, "k");
  ASSERT_TRUE(second) << second.error().message;
  EXPECT_EQ(sent, (std::set<int>{2}));
  EXPECT_EQ(objectMd5("k"), fileMd5(path) + " " + std::to_string(11 * kMiB) + "\n");
  EXPECT_FALSE(fs::exists(checkpointOf("k")));
  EXPECT_EQ(oracle("print(len(s3.list_multipart_uploads(Bucket=b).get('Uploads', [])))"), "0\n");
}

TEST_F(UploadOnServer, SourceChangedSinceTheCheckpointStartsAfresh) {
  std::string path = makeFile("f", 11 * kMiB, 1);
  Engine engine(*client, counters, settings, {}, seams());
  gate({3});
  ASSERT_FALSE(upload(engine, path, "k"));
  UploadFileCheckpoint stale;
  ASSERT_TRUE(loadCheckpoint(checkpointOf("k"), stale));

  // New content of the same size, a later modification second.
  makeFile("f", 11 * kMiB, 2);
  struct utimbuf later{time(nullptr) + 5, time(nullptr) + 5};
  ASSERT_EQ(::utime(path.c_str(), &later), 0);
  gate({});
  auto again = upload(engine, path, "k");
  ASSERT_TRUE(again) << again.error().message;
  EXPECT_EQ(sent, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(objectMd5("k"), fileMd5(path) + " " + std::to_string(11 * kMiB) + "\n");
  // The stale multipart upload was aborted, not left behind.
  EXPECT_EQ(oracle("print(len(s3.list_multipart_uploads(Bucket=b).get('Uploads', [])))"), "0\n");
}

TEST_F(UploadOnServer, WithVmd5PartsOfAFileRewrittenInPlaceAreSentAgain) {
  std::string path = makeFile("f", 11 * kMiB, 1);
  struct stat before{};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  settings.verifyMd5 = true;
  Engine engine(*client, counters, settings, {}, seams());
  gate({3});
  ASSERT_FALSE(upload(engine, path, "k"));

  // Other bytes, same size and modification time: the checkpoint still fits.
  makeFile("f", 11 * kMiB, 2);
  struct utimbuf same{before.st_atime, before.st_mtime};
  ASSERT_EQ(::utime(path.c_str(), &same), 0);
  gate({});
  auto again = upload(engine, path, "k");
  ASSERT_TRUE(again) << again.error().message;
  EXPECT_EQ(sent, (std::set<int>{1, 2, 3}));  // the missing part, then the whole file afresh
  EXPECT_EQ(again->md5, fileMd5(path));
  EXPECT_EQ(objectMd5("k"), fileMd5(path) + " " + std::to_string(11 * kMiB) + "\n");
  EXPECT_FALSE(fs::exists(checkpointOf("k")));
  EXPECT_EQ(oracle("print(len(s3.list_multipart_uploads(Bucket=b).get('Uploads', [])))"), "0\n");
}

TEST_F(UploadOnServer, WithVmd5AFileThatKeepsChangingFailsAndLeavesNoObject) {
  std::string path = makeFile("f", 11 * kMiB, 1);
  struct stat before{};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  settings.verifyMd5 = true;
  settings.parallel = 1;
  Engine engine(*client, counters, settings, {}, seams());
  unsigned seed = 2;
  // Rewritten in place whenever the last part has gone: every plan is mixed.
  gate({}, [&](int part) {
    if (part != 3) return;
    makeFile("f", 11 * kMiB, seed++);
    struct utimbuf same{before.st_atime, before.st_mtime};
    ::utime(path.c_str(), &same);
  });
  auto done = upload(engine, path, "k");
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().kind, FailureKind::VerifyMd5);
  EXPECT_EQ(done.error().message.rfind("Verify md5 failed after uploading part [1] of file [" + path + "]", 0), 0u)
      << done.error().message;
  EXPECT_EQ(oracle("print(len(s3.list_objects_v2(Bucket=b).get('Contents', [])))"), "0\n");
  EXPECT_EQ(oracle("print(len(s3.list_multipart_uploads(Bucket=b).get('Uploads', [])))"), "0\n");
  EXPECT_FALSE(fs::exists(checkpointOf("k")));
}

TEST_F(UploadOnServer, CheckpointOfGarbageOrOfAnotherFileIsReplaced) {
  std::string path = makeFile("f", 6 * kMiB);
  Engine engine(*client, counters, settings, {}, seams());
  {
    std::ofstream(checkpointOf("garbage")) << "<UploadFileCheckpoint><Bucket>";
    auto done = upload(engine, path, "garbage");
    ASSERT_TRUE(done) << done.error().message;
  }
  {
    UploadFileCheckpoint other;
    other.Bucket = bucket;
    other.Key = "other";
    other.FileUrl = (dir / "not-this-one").string();
    other.UploadId = "no-such-upload";
    ASSERT_TRUE(recordCheckpointFile(checkpointOf("other"), other));
    // Its multipart upload is aborted first; one the service does not know
    // is gone already, and the record is discarded all the same.
    auto done = upload(engine, path, "other");
    ASSERT_TRUE(done) << done.error().message;
    EXPECT_FALSE(fs::exists(checkpointOf("other")));
  }
  EXPECT_EQ(objectMd5("garbage"), fileMd5(path) + " " + std::to_string(6 * kMiB) + "\n");
  EXPECT_EQ(objectMd5("other"), fileMd5(path) + " " + std::to_string(6 * kMiB) + "\n");

  fs::create_directories(checkpointOf("folder"));
  auto folder = upload(engine, path, "folder");
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().message, "Checkpoint file for uploading [" + bucket + "]-[folder] is a folder");
}

TEST_F(UploadOnServer, ARecordOfAnotherObjectIsDiscardedWithoutEndingItsUpload) {
  std::string path = makeFile("f", 6 * kMiB);
  const std::string elsewhere =
      oracle("print(s3.create_multipart_upload(Bucket=b, Key='elsewhere')['UploadId'], end='')");
  ASSERT_FALSE(elsewhere.empty());
  // A record edited into the checkpoint file of "k": it names the open
  // upload of another key.
  UploadFileCheckpoint edited;
  edited.Bucket = bucket;
  edited.Key = "elsewhere";
  edited.FileUrl = path;
  edited.UploadId = elsewhere;
  ASSERT_TRUE(recordCheckpointFile(checkpointOf("k"), edited));
  Engine engine(*client, counters, settings, {}, seams());
  auto done = upload(engine, path, "k");
  ASSERT_TRUE(done) << done.error().message;
  EXPECT_EQ(objectMd5("k"), fileMd5(path) + " " + std::to_string(6 * kMiB) + "\n");
  EXPECT_EQ(oracle("print([(u['Key'], u['UploadId']) for u in s3.list_multipart_uploads(Bucket=b)['Uploads']])"),
            "[('elsewhere', '" + elsewhere + "')]\n");
}

TEST_F(UploadOnServer, RecordedPartsTheServiceRefusesStartTheUploadAfresh) {
  std::string path = makeFile("f", 11 * kMiB);
  Engine engine(*client, counters, settings, {}, seams());
  gate({3});
  ASSERT_FALSE(upload(engine, path, "k"));
  // Part 1 of the open upload now holds other bytes: its recorded entity
  // tag no longer completes it.
  ASSERT_EQ(oracle("u = s3.list_multipart_uploads(Bucket=b)['Uploads'][0]\n"
                   "s3.upload_part(Bucket=b, Key='k', UploadId=u['UploadId'], PartNumber=1, Body=b'x' * (5 << 20))\n"
                   "print('ok')"),
            "ok\n");
  gate({});
  auto again = upload(engine, path, "k");
  ASSERT_TRUE(again) << again.error().message;
  EXPECT_EQ(sent, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(objectMd5("k"), fileMd5(path) + " " + std::to_string(11 * kMiB) + "\n");
  EXPECT_FALSE(fs::exists(checkpointOf("k")));
  EXPECT_EQ(oracle("print(len(s3.list_multipart_uploads(Bucket=b).get('Uploads', [])))"), "0\n");
}

TEST_F(UploadOnServer, AFileChangedWhilePartsAreSentIsNeverCompleted) {
  // Whatever checkSourceChange says.
  settings.checkSourceChange = false;
  settings.parallel = 1;
  const struct Case {
    const char* name;
    std::function<void(const std::string&)> change;  // done once part 1 went, before part 2 is read
  } cases[] = {
      {"appended", [](const std::string& p) { std::ofstream(p, std::ios::app | std::ios::binary) << "more"; }},
      {"rewritten, later second",
       [](const std::string& p) {
         std::ofstream(p, std::ios::binary | std::ios::in) << "other bytes";
         struct utimbuf later{time(nullptr) + 50, time(nullptr) + 50};
         ::utime(p.c_str(), &later);
       }},
      {"cut short", [](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), 6 * kMiB), 0); }},
  };
  for (const Case& c : cases) {
    std::string path = makeFile("f", 11 * kMiB);
    Engine engine(*client, counters, settings, {}, seams());
    gate({}, [&](int part) {
      if (part == 2) c.change(path);
    });
    auto changed = upload(engine, path, "k");
    ASSERT_FALSE(changed) << c.name;
    EXPECT_EQ(changed.error().message, "Source file [" + path + "] changed") << c.name;
    EXPECT_EQ(changed.error().kind, FailureKind::SourceChanged) << c.name;
    EXPECT_FALSE(fs::exists(checkpointOf("k"))) << c.name;
    EXPECT_EQ(oracle("print(len(s3.list_multipart_uploads(Bucket=b).get('Uploads', [])))"), "0\n") << c.name;
    EXPECT_NE(objectMd5("k").find("NoSuchKey"), std::string::npos) << c.name;
  }
}

TEST_F(UploadOnServer, UnlistedServiceStatusKeepsTheCheckpointForARerun) {
  std::string path = makeFile("f", 11 * kMiB);
  Engine engine(*client, counters, settings, {}, seams());
  gate({2});
  ASSERT_FALSE(upload(engine, path, "k"));
  // The upload vanishes on the service; this server then answers the next
  // part with 500, which is not in the abort list: the checkpoint stays.
  ASSERT_EQ(oracle("for u in s3.list_multipart_uploads(Bucket=b)['Uploads']:\n"
                   "  s3.abort_multipart_upload(Bucket=b, Key=u['Key'], UploadId=u['UploadId'])\nprint('ok')"),
            "ok\n");
  gate({});
  auto refused = upload(engine, path, "k");
  ASSERT_FALSE(refused);
  ASSERT_TRUE(refused.error().cause && refused.error().cause->Service()) << refused.error().message;
  EXPECT_EQ(InfoOf(refused.error()).status, 500);
  EXPECT_FALSE(isNeedAbort(refused.error(), settings.abortHttpStatusForResumableTasks));
  EXPECT_TRUE(fs::exists(checkpointOf("k")));
}

TEST_F(UploadOnServer, FileChangedDuringTheUploadAbortsIt) {
  std::string path = makeFile("f", 11 * kMiB);
  Engine engine(*client, counters, settings, {}, {.beforePart = [&](int part) -> vltclient::Result<void> {
                  if (part == 2) {
                    struct utimbuf later{time(nullptr) + 50, time(nullptr) + 50};
                    ::utime(path.c_str(), &later);
                  }
                  return {};
                }});
  auto changed = upload(engine, path, "k");
  ASSERT_FALSE(changed);
  EXPECT_EQ(changed.error().message, "Source file [" + path + "] changed");
  EXPECT_FALSE(fs::exists(checkpointOf("k")));
  EXPECT_EQ(oracle("print(len(s3.list_multipart_uploads(Bucket=b).get('Uploads', [])))"), "0\n");
  EXPECT_NE(objectMd5("k").find("NoSuchKey"), std::string::npos);
}

TEST_F(UploadOnServer, LengthCheckAfterUploadDeletesAShortObject) {
  std::string path = makeFile("f", 1000);
  Engine engine(*client, counters, settings, {}, seams());
  ASSERT_TRUE(upload(engine, path, "k"));
  auto file = statLocalFile(path);
  ASSERT_TRUE(file);
  EXPECT_TRUE(checkLengthAfterUploadFile(engine, bucket, "k", *file, "id"));

  // The object holds other bytes than the file: deleted, the upload fails.
  ASSERT_EQ(oracle("s3.put_object(Bucket=b, Key='k', Body=b'short')\nprint('ok')"), "ok\n");
  auto checked = checkLengthAfterUploadFile(engine, bucket, "k", *file, "id");
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.error().kind, FailureKind::VerifyLength);
  EXPECT_EQ(checked.error().message, "Verify length failed after uploading file [" + path +
                                         "], local length [1000] remote length [5]");
  EXPECT_EQ(checked.error().requestId, "id");
  EXPECT_NE(objectMd5("k").find("NoSuchKey"), std::string::npos);

  // An object not found after its upload was answered is lost: a failure, not a warning.
  std::vector<std::string> warnings;
  engine.setWarningSink([&](const std::string& w, const std::string&) { warnings.push_back(w); });
  auto lost = checkLengthAfterUploadFile(engine, bucket, "gone", *file, "id");
  ASSERT_FALSE(lost);
  EXPECT_EQ(lost.error().kind, FailureKind::VerifyLength);
  EXPECT_EQ(lost.error().message, "Verify length failed after uploading file [" + path +
                                      "], local length [1000], the uploaded key [gone] in the bucket [" + bucket +
                                      "] is missing");
  EXPECT_EQ(lost.error().requestId, "id");
  EXPECT_TRUE(warnings.empty());
}

TEST_F(UploadOnServer, SourcesThatAreNoRegularFileAreRefusedUnopened) {
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = (dir / "null-link").string();
  fs::create_symlink("/dev/null", link);
  Engine engine(*client, counters, settings, {}, seams());
  // A size as a caller could have taken it: an empty one, or one above the
  // threshold that would start a multipart upload.
  const struct Case {
    std::string path;
    int64_t size;
  } cases[] = {{fifo, 0}, {fifo, 11 * kMiB}, {"/dev/null", 0}, {link, 0}, {dir.string(), 0}};
  for (const Case& c : cases) {
    const LocalFile file{c.path, c.size, 0};
    for (bool big : {false, true}) {
      auto done = big ? uploadBigFile(engine, bucket, "k", file, {}, nullptr, nullptr)
                      : uploadSmallFile(engine, bucket, "k", file, {}, nullptr, nullptr);
      ASSERT_FALSE(done) << c.path << " " << c.size << " big=" << big;
      EXPECT_EQ(done.error().message, "The source is not a file") << c.path;
    }
  }
  EXPECT_NE(objectMd5("k").find("NoSuchKey"), std::string::npos);
  EXPECT_EQ(oracle("print(len(s3.list_multipart_uploads(Bucket=b).get('Uploads', [])))"), "0\n");
  EXPECT_FALSE(fs::exists(checkpointOf("k")));
  const std::string regular = makeFile("plain", 10);
  EXPECT_TRUE(requireRegularFile(regular));
  auto missing = requireRegularFile((dir / "absent").string());
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().message, "The source is not a file");
}

}  // namespace
}  // namespace orvex::storagetool::transfer
