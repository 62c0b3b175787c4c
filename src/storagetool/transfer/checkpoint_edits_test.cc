// The checkpoint readers handed edited copies of valid records: each edit
// is either refused by the reader or gives a record the resume step then
// refuses, so no edited number becomes an index and no edited path a file
// written, renamed or removed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include "common/test_support.h"

#include "storagetool/transfer/checkpoint_records.h"
#include "storagetool/transfer/checkpoint_xml.h"
#include "storagetool/transfer/download_files.h"

namespace orvex::storagetool::transfer {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// One edit of the record's text: the first `from` becomes `to`.
struct Edit {
  // Printed when an expectation fails, to tell one row of a table from the next.
  const char* name;
  std::string from, to;
};

// Fails the test when `from` is absent. The text would otherwise stay valid, and the caller would
// blame the reader for accepting an edit that was never made.
std::string applied(std::string text, const Edit& e) {
  const size_t at = text.find(e.from);
  EXPECT_NE(at, std::string::npos) << e.name << ": [" << e.from << "] not in " << text;
  if (at != std::string::npos) text.replace(at, e.from.size(), e.to);
  return text;
}

// Every prefix of the text that ends at an element boundary.
std::vector<std::string> truncations(const std::string& text) {
  std::vector<std::string> out;
  // The bound leaves out the last character, so the complete record is not among the cuts:
  // "<a><b></b></a>" gives "<a>", "<a><b>" and "<a><b></b>".
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '>') out.push_back(text.substr(0, i + 1));
  return out;
}

// Gives each test its own folder with three sub-folders: where the target lies, a place no
// download may touch, and a stand-alone folder for temporary files.
class CheckpointEdits : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = tmp_.path();
    fs::create_directories(dir / "out");
    fs::create_directories(dir / "elsewhere");
    fs::create_directories(dir / "tmpdir");
  }
  // The size matters to the callers: a download record resumes only when its temporary file has
  // the recorded length.
  std::string file(const fs::path& p, int64_t size) {
    std::ofstream(p) << std::string(size_t(size), 'x');
    return p.string();
  }
  testing_support::TempDir tmp_;
  fs::path dir;
};

// A file of 10 bytes in three parts, the first done.
UploadFileCheckpoint validUpload() {
  // The pair {100, 10} is the modification time and the size; uploadResumes passes the same pair,
  // so an unedited record matches.
  UploadFileCheckpoint r{"b"s, "k"s, "/src/f"s, "u1"s, {100, 10}, {}};
  r.UploadParts.resize(3);
  // Each part starts where the one before it ends: 0+4=4, 4+4=8, and 8+2=10 is the file size.
  const int64_t offsets[] = {0, 4, 8}, sizes[] = {4, 4, 2};
  for (int i = 0; i < 3; ++i) {
    r.UploadParts[i].PartNumber = i + 1;
    r.UploadParts[i].Offset = offsets[i];
    r.UploadParts[i].PartSize = sizes[i];
  }
  // Marshal writes the quotes as &#34;, the form in which the edit that empties this tag looks for
  // it.
  r.UploadParts[0].ETag = "\"e1\"";
  r.UploadParts[0].IsCompleted = true;
  return r;
}

// An edit counts as refused whether the reader rejects the text or isValid rejects the record, so
// the tables need not say which of the two has to catch it.
bool uploadResumes(const std::string& text) {
  UploadFileCheckpoint r;
  return Unmarshal(text, r) && r.isValid("b", "k", "/src/f", {100, 10});
}

TEST_F(CheckpointEdits, UploadRecordsThatDoNotFitArePassedOver) {
  const std::string text = Marshal(validUpload());
  // The unedited record has to resume first; otherwise every refusal below would pass for the
  // wrong reason.
  ASSERT_TRUE(uploadResumes(text)) << text;
  // Must equal Marshal's output for the second part byte for byte, since it is searched for as
  // text.
  const std::string part2 = "<UploadPart><PartNumber>2</PartNumber><ETag></ETag><Offset>4</Offset><PartSize>4</PartSize>"
                            "<IsCompleted>false</IsCompleted></UploadPart>";
  // Each row breaks one rule. 4294967298 is 2^32+2 and would turn into the valid number 2 if cut
  // to 32 bits; the huge part size would overflow when added to offset 8; a last part of 3 bytes
  // ends at 11 in a file of 10. As only the first match is replaced, "<PartSize>4<" changes part 1
  // and leaves part 2 alone.
  const Edit edits[] = {
      {"part number far out", "<PartNumber>2<", "<PartNumber>70000<"},
      {"part number zero", "<PartNumber>1<", "<PartNumber>0<"},
      {"part number negative", "<PartNumber>2<", "<PartNumber>-1<"},
      {"part number past int", "<PartNumber>2<", "<PartNumber>4294967298<"},
      {"part number huge", "<PartNumber>2<", "<PartNumber>99999999999999999999<"},
      {"parts swapped", "<PartNumber>2<", "<PartNumber>3<"},
      {"part duplicated", part2, part2 + part2},
      {"part missing", part2, ""},
      {"no parts", "<UploadParts>", "<Ignored>"},
      {"offset gap", "<Offset>4<", "<Offset>5<"},
      {"offset negative", "<Offset>0<", "<Offset>-4<"},
      {"part size zero", "<PartSize>4<", "<PartSize>0<"},
      {"part size negative", "<PartSize>2<", "<PartSize>-2<"},
      {"part size huge", "<PartSize>2<", "<PartSize>9223372036854775807<"},
      {"last part past the file", "<PartSize>2<", "<PartSize>3<"},
      {"finished part without tag", "<ETag>&#34;e1&#34;</ETag>", "<ETag></ETag>"},
      {"file size edited", "<Size>10<", "<Size>11<"},
      {"upload id missing", "<UploadId>u1</UploadId>", ""},
      {"key blanks", "<Key>k<", "<Key>  <"},
      {"key with nul", "<Key>k<", "<Key>k&#0;<"},
      {"key invalid utf-8", "<Key>k<", "<Key>k\xff<"},
      {"file url elsewhere", "<FileUrl>/src/f<", "<FileUrl>/src/../etc/f<"},
      {"completed not boolean", "<IsCompleted>true<", "<IsCompleted>yes<"},
  };
  for (const Edit& e : edits) EXPECT_FALSE(uploadResumes(applied(text, e))) << e.name;
  // A record cut off between elements must not resume with the parts that happen to be left.
  for (const std::string& cut : truncations(text)) EXPECT_FALSE(uploadResumes(cut)) << cut;
}

// Ranges include their last byte, so 0-5 and 6-9 make up the 10 bytes of the object. The first
// part's RangeStart and the version id keep their defaults, which copyResumes matches with an
// empty version.
CopyObjectCheckpoint validCopy() {
  CopyObjectCheckpoint r;
  r.SourceBucket = "s";
  r.SourceKey = "sk";
  r.DestinationBucket = "d";
  r.DestinationKey = "dk";
  r.UploadId = "u1";
  r.ObjectInfo = {100, 10, "\"e\""};
  r.CopyParts.resize(2);
  r.CopyParts[0].PartNumber = 1;
  r.CopyParts[0].RangeEnd = 5;
  r.CopyParts[0].ETag = "\"p1\"";
  r.CopyParts[0].IsCompleted = true;
  r.CopyParts[1].PartNumber = 2;
  r.CopyParts[1].RangeStart = 6;
  r.CopyParts[1].RangeEnd = 9;
  return r;
}

// The arguments repeat validCopy's values, so a refusal comes from the edit alone.
bool copyResumes(const std::string& text) {
  CopyObjectCheckpoint r;
  return Unmarshal(text, r) && r.isValid("s", "sk", "", "d", "dk", {100, 10, "\"e\""});
}

TEST_F(CheckpointEdits, CopyRecordsThatDoNotFitArePassedOver) {
  const std::string text = Marshal(validCopy());
  ASSERT_TRUE(copyResumes(text)) << text;
  // The range rows sit right at the borders: a start of 5 shares a byte with part 1, a start of 10
  // lies behind its own end 9, and an end of 10 is one past the last byte. The end at the int64
  // limit would overflow in a length computed as end - start + 1.
  const Edit edits[] = {
      {"part number far out", "<PartNumber>2<", "<PartNumber>70000<"},
      {"part number negative", "<PartNumber>1<", "<PartNumber>-1<"},
      {"range reversed", "<RangeStart>6<", "<RangeStart>10<"},
      {"range overlaps", "<RangeStart>6<", "<RangeStart>5<"},
      {"range past the object", "<RangeEnd>9<", "<RangeEnd>10<"},
      {"range end at the limit", "<RangeEnd>9<", "<RangeEnd>9223372036854775807<"},
      {"range start negative", "<RangeStart>0<", "<RangeStart>-1<"},
      {"finished part without tag", "<ETag>&#34;p1&#34;</ETag>", "<ETag/>"},
      {"object size edited", "<Size>10<", "<Size>-10<"},
      {"parts gone", "<CopyParts>", "<Nothing>"},
      {"upload id missing", "<UploadId>u1</UploadId>", ""},
  };
  for (const Edit& e : edits) EXPECT_FALSE(copyResumes(applied(text, e))) << e.name;
  for (const std::string& cut : truncations(text)) EXPECT_FALSE(copyResumes(cut)) << cut;
}

TEST_F(CheckpointEdits, DownloadRecordsResumeOnlyIntoTheirOwnTemporaryFile) {
  const std::string target = (dir / "out" / "t.bin").string();
  const std::string temp = file(dir / "out" / "0a1b.vlt.temp", 10);
  const std::string inTempDir = file(dir / "tmpdir" / "2c3d.vlt.temp", 10);
  // Has the right suffix and the right size, so only its folder gives it away.
  const std::string outside = file(dir / "elsewhere" / "precious.vlt.temp", 10);
  // The reverse case: right folder and right size, but not a temporary file's name.
  const std::string notTemp = file(dir / "out" / "neighbour.txt", 10);
  // Name and folder both look right here; only following the link shows that it leads out.
  fs::create_symlink(outside, dir / "out" / "link.vlt.temp");
  const std::string tempDir = (dir / "tmpdir").string();

  DownloadFileCheckpoint valid;
  valid.Bucket = "b";
  valid.Key = "k";
  valid.FileUrl = target;
  valid.ObjectInfo = {100, 10, "\"e\""};
  valid.TempFileInfo = {temp, 10};
  valid.DownloadParts = {{1, 0, 5, true}, {2, 6, 9, false}};
  // What the engine asks before it writes a range into the temporary file.
  auto resumes = [&](const std::string& text, const std::string& folder) {
    // The path is judged before isValid, which looks at the temporary file on disk.
    DownloadFileCheckpoint r;
    return Unmarshal(text, r) && isTemporaryPathFor(r.TempFileInfo.TempFileUrl, target, folder) &&
           r.isValid("b", "k", "", target, {100, 10, "\"e\""});
  };
  const std::string text = Marshal(valid);
  ASSERT_TRUE(resumes(text, "")) << text;
  ASSERT_TRUE(resumes(text, tempDir));  // begun without -tempFileDir
  // Runs up to the "<" of the closing tag, so an edit replaces the whole path and not just its
  // beginning.
  const std::string url = "<TempFileUrl>" + temp + "<";
  const std::string tempName = "0a1b.vlt.temp";
  // The path rows mostly point at files that exist with the recorded size, so that a missing file
  // is not the reason for the refusal. In the row with a NUL the string ends in the right suffix,
  // while a C call would stop at the NUL and see the valid file. The size row includes the closing
  // TempFileInfo tag, because "<Size>10<" alone also occurs in the object's own information.
  const Edit edits[] = {
      {"part number far out", "<PartNumber>2<", "<PartNumber>70000<"},
      {"part number past int", "<PartNumber>2<", "<PartNumber>4294967298<"},
      {"part duplicated", "<DownloadParts>", "<DownloadParts><DownloadPart><PartNumber>1</PartNumber><RangeStart>0"
                                             "</RangeStart><RangeEnd>5</RangeEnd></DownloadPart>"},
      {"range past the object", "<RangeEnd>9<", "<RangeEnd>70000<"},
      {"range reversed", "<RangeEnd>5<", "<RangeEnd>-3<"},
      {"parts gone", "<DownloadParts>", "<Other>"},
      {"temporary file elsewhere", url, "<TempFileUrl>" + outside + "<"},
      {"temporary file through ..", url, "<TempFileUrl>" + (dir / "out" / ".." / "elsewhere" / "precious.vlt.temp").string() + "<"},
      {"temporary file relative", url, "<TempFileUrl>" + tempName + "<"},
      {"temporary file a link out", url, "<TempFileUrl>" + (dir / "out" / "link.vlt.temp").string() + "<"},
      {"temporary file not a temporary name", url, "<TempFileUrl>" + notTemp + "<"},
      {"temporary file only the suffix", url, "<TempFileUrl>" + (dir / "out" / ".vlt.temp").string() + "<"},
      {"temporary file with nul", url, "<TempFileUrl>" + temp + "&#0;/x.vlt.temp<"},
      {"temporary file blanks", url, "<TempFileUrl> <"},
      {"temporary file gone", url, "<TempFileUrl>" + (dir / "out" / "gone.vlt.temp").string() + "<"},
      {"temporary size edited", "<Size>10</Size></TempFileInfo>", "<Size>11</Size></TempFileInfo>"},
      {"target edited", "<FileUrl>" + target + "<", "<FileUrl>" + outside + "<"},
  };
  for (const Edit& e : edits) EXPECT_FALSE(resumes(applied(text, e), "")) << e.name;
  for (const std::string& cut : truncations(text)) EXPECT_FALSE(resumes(cut, "")) << cut;

  // A temporary file in -tempFileDir is the tool's only with that folder.
  const std::string there = applied(text, {"in -tempFileDir", url, "<TempFileUrl>" + inTempDir + "<"});
  // The same text gives both answers: what decides is the folder passed at resume, not anything in
  // the record.
  EXPECT_TRUE(resumes(there, tempDir));
  EXPECT_FALSE(resumes(there, ""));
}

TEST_F(CheckpointEdits, KeysKeepEveryByteThroughTheRecord) {
  // Blanks, control bytes, invalid UTF-8 and text that looks like markup. The s suffix keeps the
  // bytes after a NUL, and "a&#0;b" must come back as these six characters, not with a NUL in the
  // middle.
  const std::string keys[] = {"   ", " lead and trail ", "nul\0x"s, "\t\n\r\x01\x1f\x7f", "bad\xff\xfeutf8",
                              "a&#0;b", "<![CDATA[x]]>", "]]>"};
  for (const std::string& key : keys) {
    UploadFileCheckpoint up = validUpload();
    up.Key = key;
    up.FileUrl = "/src/" + key;
    const std::string text = Marshal(up);
    // The NUL is appended on its own because a plain literal would end at it. None of the three
    // bytes may stand raw in the text, so even the key of tabs and line breaks gives a record of
    // one line.
    EXPECT_EQ(text.find_first_of("\n\r"s + '\0'), std::string::npos) << text;
    UploadFileCheckpoint back;
    ASSERT_TRUE(Unmarshal(text, back)) << text;
    EXPECT_EQ(back.Key, key) << text;
    EXPECT_EQ(back.FileUrl, "/src/" + key) << text;
    EXPECT_TRUE(back.isValid("b", key, "/src/" + key, {100, 10})) << text;

    // Only Key and VersionId are set: this checks the round trip, not whether the record would
    // resume.
    DownloadFileCheckpoint down;
    down.Key = key;
    down.VersionId = key;
    DownloadFileCheckpoint downBack;
    ASSERT_TRUE(Unmarshal(Marshal(down), downBack));
    EXPECT_EQ(downBack.Key, key);
    EXPECT_EQ(downBack.VersionId, key);

    CopyObjectCheckpoint copy = validCopy();
    copy.SourceKey = key;
    copy.DestinationKey = key;
    CopyObjectCheckpoint copyBack;
    ASSERT_TRUE(Unmarshal(Marshal(copy), copyBack));
    EXPECT_EQ(copyBack.SourceKey, key);
    EXPECT_EQ(copyBack.DestinationKey, key);
  }
}

TEST_F(CheckpointEdits, OlderRecordsWithRawControlBytesStillRead) {
  UploadFileCheckpoint r;
  // Inside CDATA nothing is unescaped, so &amp; stays five characters, while the raw NUL and \x01
  // before it are taken as they are.
  ASSERT_TRUE(Unmarshal("<UploadFileCheckpoint><Key>nul\0x\x01 <![CDATA[&amp;]]></Key></UploadFileCheckpoint>"s, r));
  EXPECT_EQ(r.Key, "nul\0x\x01 &amp;"s);
}

}  // namespace
}  // namespace orvex::storagetool::transfer
