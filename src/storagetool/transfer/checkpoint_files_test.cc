/*
 * Checks checkpoint records from their XML text up to the files on disk: what is written and read
 * back, which texts are refused, where a record is stored, and when it may be resumed. The tests
 * share one process-wide hook that replaces the write call, which is why the fixture clears it
 * after each of them. Records are mostly compared by marshalling them again, so a field lost on
 * the way shows up as a different text.
 */
#include "storagetool/transfer/checkpoint_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "storagetool/assist/digests.h"
#include "common/test_support.h"
#include "storagetool/transfer/checkpoint_xml.h"
#include "util/files.h"

namespace orvex::storagetool::transfer {
namespace {

namespace fs = std::filesystem;

class CheckpointFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = tmp_.path();
  }
  // Runs even when an ASSERT leaves a test early; otherwise the failing write would stay installed
  // for the tests that follow.
  void TearDown() override {
    util::SetWriteSyscallForTest(nullptr);
  }
  // Stream buffer iterators copy each byte, white space included, so before and after can be
  // compared exactly.
  static std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  testing_support::TempDir tmp_;
  fs::path dir;
};

// Three parts at offsets 0, 9 and 18 with sizes 9, 9 and 2 add up to the 20 bytes in FileInfo. The
// key holds characters that XML must escape, the path a backslash, and only the last part is
// finished.
UploadFileCheckpoint sampleUpload() {
  UploadFileCheckpoint r;
  r.Bucket = "b";
  r.Key = "dir/a<&>'.bin";
  r.FileUrl = "/tmp/a\\b.bin";
  r.UploadId = "up-1";
  r.FileInfo = {1700000000, 20};
  for (int i = 0; i < 3; ++i) {
    UploadPart p;
    p.PartNumber = i + 1;
    p.Offset = i * 9;
    p.PartSize = i == 2 ? 2 : 9;
    r.UploadParts.push_back(p);
  }
  r.UploadParts[2].ETag = "\"0123abcd\"";
  r.UploadParts[2].IsCompleted = true;
  return r;
}

TEST_F(CheckpointFiles, UploadRecordIsOneLineInFixedOrderAndReadsBack) {
  std::string text = Marshal(sampleUpload());
  EXPECT_EQ(text.find('\n'), std::string::npos);
  // rfind with position 0 can match only at the start, so this fixes the root element and the
  // order of the first fields.
  EXPECT_EQ(text.rfind("<UploadFileCheckpoint><Bucket>b</Bucket><Key>dir/a&lt;&amp;&gt;&#39;.bin</Key>", 0), 0u) << text;
  EXPECT_NE(text.find("<UploadPart><PartNumber>3</PartNumber><ETag>&#34;0123abcd&#34;</ETag><Offset>18</Offset>"
                      "<PartSize>2</PartSize><IsCompleted>true</IsCompleted></UploadPart>"),
            std::string::npos)
      << text;

  UploadFileCheckpoint back;
  ASSERT_TRUE(Unmarshal(text, back));
  EXPECT_EQ(back.Key, "dir/a<&>'.bin");
  EXPECT_EQ(back.FileUrl, "/tmp/a\\b.bin");
  EXPECT_EQ(back.UploadId, "up-1");
  EXPECT_EQ(back.FileInfo.LastModified, 1700000000);
  ASSERT_EQ(back.UploadParts.size(), 3u);
  EXPECT_EQ(back.UploadParts[2].ETag, "\"0123abcd\"");
  EXPECT_TRUE(back.UploadParts[2].IsCompleted);
  EXPECT_FALSE(back.UploadParts[0].IsCompleted);
  // Covers the fields not checked one by one above, such as offsets and part sizes.
  EXPECT_EQ(Marshal(back), text);
}

TEST_F(CheckpointFiles, EmptyUploadIdIsLeftOutAndVersionIdAlwaysWritten) {
  UploadFileCheckpoint up = sampleUpload();
  up.UploadId.clear();
  // The element has to be gone altogether, not merely empty, unlike VersionId below.
  EXPECT_EQ(Marshal(up).find("UploadId"), std::string::npos);

  DownloadFileCheckpoint down;
  down.Bucket = "b";
  down.Key = "k";
  down.ObjectInfo = {5, 10, "\"e\""};
  down.TempFileInfo = {"/t/x.vlt.temp", 10};
  // Part number, first byte, last byte, finished: 0-4 and 5-9 cover the 10 bytes.
  down.DownloadParts = {{1, 0, 4, true}, {2, 5, 9, false}};
  std::string text = Marshal(down);
  EXPECT_NE(text.find("<VersionId></VersionId>"), std::string::npos) << text;
  DownloadFileCheckpoint back;
  ASSERT_TRUE(Unmarshal(text, back));
  EXPECT_EQ(Marshal(back), text);

  // Most fields stay at their defaults, so this also shows that empty ones survive the round trip.
  CopyObjectCheckpoint copy;
  copy.SourceBucket = "s";
  copy.DestinationKey = "d";
  copy.UploadId = "u";
  CopyPart part;
  part.PartNumber = 1;
  part.ETag = "\"x\"";
  part.RangeEnd = 99;
  copy.CopyParts = {part};
  CopyObjectCheckpoint copyBack;
  ASSERT_TRUE(Unmarshal(Marshal(copy), copyBack));
  EXPECT_EQ(Marshal(copyBack), Marshal(copy));
}

TEST_F(CheckpointFiles, ReadingAcceptsOtherEscapesAndSkipsUnknownElements) {
  UploadFileCheckpoint r;
  // Takes in an XML declaration, line breaks between elements, an unknown element and &quot; where
  // Marshal writes &#34;. Elements that are absent, such as Offset, are no error either.
  ASSERT_TRUE(Unmarshal("<?xml version=\"1.0\"?>\n<UploadFileCheckpoint>\n  <Extra>x</Extra><Bucket>b</Bucket>"
                        "<UploadParts><UploadPart><PartNumber>1</PartNumber><ETag>&quot;e&quot;</ETag>"
                        "</UploadPart></UploadParts></UploadFileCheckpoint>",
                        r));
  EXPECT_EQ(r.Bucket, "b");
  ASSERT_EQ(r.UploadParts.size(), 1u);
  EXPECT_EQ(r.UploadParts[0].ETag, "\"e\"");
}

TEST_F(CheckpointFiles, ReadErrors) {
  // `error` is only the beginning of the expected message; whatever follows it is left open.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"<UploadFileCheckpoint><Bucket>", "checkpoint is not well-formed XML"},
      {"garbage", "checkpoint is not well-formed XML"},
      {"<DownloadFileCheckpoint/>", "expected root element [UploadFileCheckpoint], got [DownloadFileCheckpoint]"},
      {"<UploadFileCheckpoint><FileInfo><Size>12x</Size></FileInfo></UploadFileCheckpoint>",
       "invalid value [12x] of element [Size]"},
      {"<UploadFileCheckpoint><UploadParts><UploadPart><IsCompleted>yes</IsCompleted></UploadPart></UploadParts>"
       "</UploadFileCheckpoint>",
       "invalid value [yes] of element [IsCompleted]"},
  };
  for (const Case& c : cases) {
    UploadFileCheckpoint r;
    auto got = Unmarshal(c.text, r);
    ASSERT_FALSE(got) << c.text;
    // Position 0 makes this a prefix test. For "12x" the message must name both the value and the
    // element, as a number with trailing characters is refused and not read as 12.
    EXPECT_EQ(got.error().Error().rfind(c.error, 0), 0u) << c.text << ": " << got.error().Error();
  }
  UploadFileCheckpoint empty;
  // An empty text reads without error and yields a blank record, so it is isValid that has to turn
  // it down, even when compared with blank values.
  EXPECT_TRUE(Unmarshal("", empty));
  EXPECT_FALSE(empty.isValid("", "", "", {}));  // an empty record never resumes
}

TEST_F(CheckpointFiles, PathIsTheMd5OfWhatIdentifiesTheTransfer) {
  // Kind picks the sub-folder, and bucket, key and version go into the hash. Upload and copy hash
  // the same "B_K" below and differ only by folder.
  EXPECT_EQ(getCheckpointFile("/cp", "B", "K", "V", CheckpointKind::Download),
            "/cp/download/" + assist::HexMd5("B_K_V") + ".txt");
  EXPECT_EQ(getCheckpointFile("/cp", "B", "K", "", CheckpointKind::Upload), "/cp/upload/" + assist::HexMd5("B_K") + ".txt");
  EXPECT_EQ(getCheckpointFile("/cp", "B", "K", "", CheckpointKind::Copy), "/cp/copy/" + assist::HexMd5("B_K") + ".txt");
}

TEST_F(CheckpointFiles, FolderSetUpMakesTheSubFoldersAndRefusesAFile) {
  // The blanks around the path must be gone from the result, or the folder would be created under
  // another name.
  auto made = ensureCheckpointDirectory("  " + (dir / "cp").string() + " ");
  ASSERT_TRUE(made) << made.error().Error();
  EXPECT_EQ(*made, (dir / "cp").string());
  for (const char* sub : {"upload", "download", "copy"}) {
    struct stat st{};
    ASSERT_EQ(::stat((dir / "cp" / sub).c_str(), &st), 0) << sub;
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0750u) << sub;
  }
  std::ofstream(dir / "file") << "x";
  auto refused = ensureCheckpointDirectory((dir / "file").string());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().Error(),
            "The specified checkpoint folder [" + (dir / "file").string() + "] is a file, not a folder");
}

TEST_F(CheckpointFiles, RecordIsReplacedWholeAndAFailedWriteKeepsTheOldOne) {
  std::string path = (dir / "r.txt").string();
  UploadFileCheckpoint r = sampleUpload();
  ASSERT_TRUE(recordCheckpointFile(path, r));
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Kept as raw bytes, so the comparison after the failed write does not depend on the reader.
  std::string before = slurp(path);

  // A disk that fills mid-write: the half-written temporary file must not
  // replace the record, and it must not stay behind under a record's name.
  static int calls;
  // A static keeps its value when the test is repeated in one process, so it is set back by hand.
  calls = 0;
  // The first call takes at most 7 bytes, a short write the writer has to continue; the second
  // then fails with ENOSPC, which leaves a temporary file of a few bytes.
  util::SetWriteSyscallForTest([](int fd, const void* buf, size_t n) -> ssize_t {
    if (++calls > 1) {
      errno = ENOSPC;
      return -1;
    }
    return ::write(fd, buf, n < 7 ? n : 7);
  });
  // Makes the new record differ from the stored one. Had it got through, part 1 would load as
  // finished below.
  r.UploadParts[0].IsCompleted = true;
  EXPECT_FALSE(recordCheckpointFile(path, r));
  // Back to the real write before the checks that follow.
  util::SetWriteSyscallForTest(nullptr);
  EXPECT_EQ(slurp(path), before);
  // A leftover is accepted only under a name that IsCheckpointTempFile knows, since readers of the
  // folder skip those.
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_TRUE(entry.path().filename() == "r.txt" || IsCheckpointTempFile(entry.path().filename().string()))
        << entry.path();

  UploadFileCheckpoint loaded;
  ASSERT_TRUE(loadCheckpoint(path, loaded));
  EXPECT_FALSE(loaded.UploadParts[0].IsCompleted);
  EXPECT_TRUE(removeCheckpointFile(path));
  EXPECT_TRUE(removeCheckpointFile(path));  // already gone
}

TEST_F(CheckpointFiles, TemporaryNamesAreRecognised) {
  // A record's own name between the dot and the ".tmp-" suffix; the two names below each lack at
  // least one of these marks.
  EXPECT_TRUE(IsCheckpointTempFile(".0cc175b9c0f1b6a831c399e269772661.txt.tmp-a1B2c3"));
  EXPECT_FALSE(IsCheckpointTempFile("0cc175b9c0f1b6a831c399e269772661.txt"));
  EXPECT_FALSE(IsCheckpointTempFile(".hidden"));
}

TEST_F(CheckpointFiles, ValidityRules) {
  // From here one value at a time departs from the record: time, size, bucket, path and at last
  // the upload id, so each refusal has a single cause.
  UploadFileCheckpoint up = sampleUpload();
  FileInfo same{1700000000, 20};
  EXPECT_TRUE(up.isValid("b", "dir/a<&>'.bin", "/tmp/a\\b.bin", same));
  EXPECT_FALSE(up.isValid("b", "dir/a<&>'.bin", "/tmp/a\\b.bin", {1700000001, 20}));  // touched
  EXPECT_FALSE(up.isValid("b", "dir/a<&>'.bin", "/tmp/a\\b.bin", {1700000000, 21}));
  EXPECT_FALSE(up.isValid("B", "dir/a<&>'.bin", "/tmp/a\\b.bin", same));
  EXPECT_FALSE(up.isValid("b", "dir/a<&>'.bin", "/tmp/other", same));
  // Without an upload id there is no multipart upload on the server to go on with.
  up.UploadId.clear();
  EXPECT_FALSE(up.isValid("b", "dir/a<&>'.bin", "/tmp/a\\b.bin", same));

  std::string temp = (dir / "t.vlt.temp").string();
  // The unnamed stream closes at the end of the statement, so all 10 bytes are on disk before
  // isValid looks at the file.
  std::ofstream(temp) << "0123456789";
  DownloadFileCheckpoint down;
  down.Bucket = "b";
  down.Key = "k";
  down.VersionId = "v";
  down.FileUrl = "/target";
  down.ObjectInfo = {5, 10, "\"e\""};
  down.TempFileInfo = {temp, 10};
  // Last bytes are included: 0-5 is 6 bytes and 6-9 is 4, together the object's 10.
  down.DownloadParts = {{1, 0, 5, true}, {2, 6, 9, false}};
  ObjectInfo object{5, 10, "\"e\""};
  EXPECT_TRUE(down.isValid("b", "k", "v", "/target", object));
  EXPECT_FALSE(down.isValid("b", "k", "", "/target", object));
  EXPECT_FALSE(down.isValid("b", "k", "v", "/target", {5, 10, "\"f\""}));  // replaced object
  EXPECT_TRUE(down.isValid("b", "k", "v", "/target", {5, 10, "e"}));  // the same tag, written bare
  EXPECT_FALSE(down.isValid("b", "k", "v", "/target", {6, 10, "\"e\""}));
  // The record still says 10 bytes. A shortened temporary file can no longer hold the ranges
  // marked as finished, so the download must start anew.
  fs::resize_file(temp, 9);
  EXPECT_FALSE(down.isValid("b", "k", "v", "/target", object));
  fs::remove(temp);
  EXPECT_FALSE(down.isValid("b", "k", "v", "/target", object));

  CopyObjectCheckpoint copy;
  copy.SourceBucket = "s";
  copy.SourceKey = "sk";
  copy.DestinationBucket = "d";
  copy.DestinationKey = "dk";
  copy.UploadId = "u";
  copy.ObjectInfo = object;
  copy.CopyParts.resize(1);
  copy.CopyParts[0].PartNumber = 1;
  // RangeStart stays 0, so this one part covers bytes 0-9, the whole object.
  copy.CopyParts[0].RangeEnd = 9;
  EXPECT_TRUE(copy.isValid("s", "sk", "", "d", "dk", object));
  EXPECT_FALSE(copy.isValid("s", "sk", "", "d", "dk2", object));
  // The part list still fits the recorded size of 10, but the source object now has 11 bytes.
  EXPECT_FALSE(copy.isValid("s", "sk", "", "d", "dk", {5, 11, "\"e\""}));
  // As with downloads, quotes around a tag make no difference, while another tag does.
  EXPECT_TRUE(copy.isValid("s", "sk", "", "d", "dk", {5, 10, "e"}));
  EXPECT_FALSE(copy.isValid("s", "sk", "", "d", "dk", {5, 10, "f"}));
}

}  // namespace
}  // namespace orvex::storagetool::transfer
