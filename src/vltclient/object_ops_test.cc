#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "common/test_support.h"
#include "vltclient/client.h"
#include "vltclient/fake_sender.h"

namespace orvex::vltclient {
namespace {

struct Client {
  std::shared_ptr<FakeSender> sender = std::make_shared<FakeSender>();
  std::unique_ptr<VltClient> c;
  explicit Client(const std::string& sig = "v2") {
    c = std::move(*VltClient::NewWithSender("AK", "SK", "https://vlt.example", {WithSignature(sig)}, sender));
    c->setSleepForTests([](std::chrono::milliseconds) {});
  }
  const FakeSender::Sent& last() const { return sender->sent.back(); }
  std::string header(const std::string& name) const {
    auto it = last().request.headers.find(name);
    return it == last().request.headers.end() || it->second.empty() ? "<none>" : it->second.front();
  }
};

TEST(ObjectTranslation, GetObjectRangesAndConditions) {
  struct Case {
    int64_t start, end;
    std::string range, want;
  } cases[] = {{0, 9, "", "bytes=0-9"},  {5, 5, "", "<none>"}, {-1, 9, "", "<none>"},
               {0, 9, "bytes=3-4", "bytes=3-4"}};
  for (const auto& c : cases) {
    GetObjectInput in;
    in.RangeStart = c.start;
    in.RangeEnd = c.end;
    in.Range = c.range;
    TransResult t = in.trans(false);
    auto it = t.headers.find("Range");
    EXPECT_EQ(it == t.headers.end() ? "<none>" : it->second[0], c.want) << c.start << "-" << c.end << " " << c.range;
  }
  Client client;
  GetObjectInput bad;
  bad.Bucket = "b";
  bad.Key = "k";
  bad.Range = "Bytes=0-9";
  EXPECT_EQ(client.c->GetObject(&bad).error().Message(), "Range should start with [bytes=]");
  EXPECT_TRUE(client.sender->sent.empty());
}

TEST(ObjectTranslation, ObjectHeaderSet) {
  for (bool native : {false, true}) {
    PutObjectInput in;
    in.StorageClass = "WARM";
    in.Expires = -1;
    in.Metadata = {{" color ", "blue"}};
    in.ACL = "private";
    TransResult t = in.trans(native);
    std::string p = native ? "x-vlt-" : "x-amz-";
    EXPECT_EQ(t.headers[p + "storage-class"][0], native ? "WARM" : "STANDARD_IA");
    EXPECT_EQ(t.headers["x-vlt-expires"][0], "-1");
    EXPECT_EQ(t.headers[p + "meta-color"][0], "blue");
    EXPECT_EQ(t.headers[p + "acl"][0], "private");
  }
  PutObjectInput none;
  EXPECT_FALSE(none.trans(false).headers.contains("x-vlt-expires"));
}

TEST(ObjectTranslation, CopyHeaders) {
  CopyObjectInput in;
  in.CopySourceBucket = "b";
  in.CopySourceKey = "dir/a b+c.txt";
  in.HttpHeader.ContentType = "text/plain";
  in.MetadataDirective = "COPY";
  TransResult t = in.trans(false);
  EXPECT_EQ(t.headers["x-amz-copy-source"][0], "b/dir%2Fa%20b%2Bc.txt");
  EXPECT_FALSE(t.headers.contains("content-type"));
  in.MetadataDirective = "REPLACE";
  in.CopySourceVersionId = "v 1";
  t = in.trans(false);
  EXPECT_EQ(t.headers["content-type"][0], "text/plain");
  EXPECT_EQ(t.headers["x-amz-copy-source"][0], "b/dir%2Fa%20b%2Bc.txt?versionId=v 1");
}

TEST(ObjectTranslation, SetObjectMetadataDefaults) {
  SetObjectMetadataInput in;
  in.Expires = "A";
  in.HttpHeader.HttpExpires = "B";
  TransResult t = in.trans(false);
  EXPECT_EQ(t.headers["x-amz-metadata-directive"][0], "REPLACE_NEW");
  EXPECT_EQ(t.headers["Expires"][0], "A");
  EXPECT_TRUE(t.params.contains("metadata"));
}

TEST(ObjectTranslation, ListingFilter) {
  ListObjectsInput in;
  in.Origin = "   ";
  in.MaxKeys = 0;
  in.ListObjsInput::EncodingType = "base";
  in.EncodingType = "url";
  TransResult t = in.trans(false);
  EXPECT_FALSE(t.headers.contains("Origin"));
  EXPECT_FALSE(t.params.contains("max-keys"));
  EXPECT_EQ(t.params["encoding-type"], "url");
  GetObjectMetadataInput head;
  head.Origin = " o ";
  EXPECT_EQ(head.trans(false).headers["Origin"][0], " o ");
}

TEST(ObjectOperations, PutFillsContentTypeAndObjectUrl) {
  struct Case {
    std::string key, want;
  } cases[] = {{"photo.JPG", "image/jpeg"}, {"png", "image/png"}, {"docs/readme", "<none>"}};
  for (const auto& c : cases) {
    Client client;
    client.sender->Push({200, {{"ETag", {"\"e\""}}}, ""});
    PutObjectInput in;
    in.Bucket = "b";
    in.Key = c.key;
    in.Body = std::make_shared<StringReader>("data");
    auto out = client.c->PutObject(&in);
    ASSERT_TRUE(out.has_value()) << c.key;
    EXPECT_EQ(client.header("Content-Type"), c.want) << c.key;
    EXPECT_EQ(out->ObjectUrl, "https://vlt.example/b/" + c.key);
    EXPECT_EQ(client.last().body, "data");
  }
}

// A reader of its own that starts over when asked, as the storage tool's
// file bodies do.
class SelfRewinding : public BodyReader {
 public:
  explicit SelfRewinding(std::string data) : data_(std::move(data)) {}
  Result<size_t> Read(char* buf, size_t n) override {
    size_t k = std::min(n, data_.size() - pos_);
    std::copy_n(data_.data() + pos_, k, buf);
    pos_ += k;
    return k;
  }
  bool Rewindable() const override { return true; }
  Result<void> Rewind() override {
    pos_ = 0;
    return {};
  }

 private:
  std::string data_;
  size_t pos_ = 0;
};

TEST(ObjectOperations, PutBoundsAndRetriesOnlyRewindableBodies) {
  testing_support::TempDir dir;
  testing_support::WriteFile(dir / "f", "file body");
  auto rawFile = [&] { return std::shared_ptr<BodyReader>(std::move(*FileReader::Open(dir / "f"))); };
  auto fileAt5 = [&] {
    auto file = FileReader::Open(dir / "f");
    EXPECT_TRUE((*file)->Seek(5, SeekFrom::Start).has_value());
    return std::shared_ptr<BodyReader>(std::make_shared<FileReaderWrapper>(
        std::shared_ptr<BodyReader>(std::move(*file)), dir / "f", 5, 4));
  };
  const struct Case {
    const char* name;
    std::function<std::shared_ptr<BodyReader>()> body;
    int64_t length;
    std::vector<std::string> sent;  // the body of each attempt
  } cases[] = {
      {"text", [] { return std::make_shared<StringReader>("abcdef"); }, 3, {"abc", "abc"}},
      {"file region", fileAt5, 4, {"body", "body"}},
      {"self-rewinding reader", [] { return std::make_shared<SelfRewinding>("xyz"); }, 3, {"xyz", "xyz"}},
      {"no body", [] { return std::shared_ptr<BodyReader>(); }, 0, {"", ""}},
      {"open file", rawFile, 0, {"file body"}},
      {"bounded open file", [&] { return std::make_shared<ReaderWrapper>(rawFile(), 4); }, 4, {"file"}},
  };
  for (const Case& c : cases) {
    Client client;
    client.sender->Push({503, {}, ""});
    client.sender->Push({200, {}, ""});
    PutObjectInput in;
    in.Bucket = "b";
    in.Key = "k";
    in.ContentLength = c.length;
    in.Body = c.body();
    EXPECT_EQ(client.c->PutObject(&in).has_value(), c.sent.size() == 2) << c.name;
    std::vector<std::string> sent;
    for (const auto& s : client.sender->sent) sent.push_back(s.body);
    EXPECT_EQ(sent, c.sent) << c.name;
  }
}

class Counter : public ProgressListener {
 public:
  void ProgressChanged(const ProgressEvent& e) override {
    if (e.EventType == TransferDataEvent) last = e;
  }
  ProgressEvent last;
};

TEST(ObjectOperations, GetObjectReportsProgressAsTheCallerReads) {
  Client client;
  client.sender->Push({200, {{"Content-Length", {"5"}}}, "hello"});
  auto counter = std::make_shared<Counter>();
  GetObjectInput in;
  in.Bucket = "b";
  in.Key = "k";
  auto out = client.c->GetObject(&in, {WithProgress(counter)});
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(counter->last.ConsumedBytes, 0);
  char buf[16];
  EXPECT_EQ(out->Body->Read(buf, sizeof buf).value(), 5u);
  EXPECT_EQ(counter->last.ConsumedBytes, 5);
  EXPECT_EQ(counter->last.TotalBytes, 5);
}

TEST(ObjectOperations, FolderAndRenameKeys) {
  struct Case {
    std::string key, want;
  } cases[] = {{"a", "/a/"}, {"a/", "/a/"}};
  for (const auto& c : cases) {
    Client client;
    client.sender->Push({200, {}, ""});
    NewFolderInput in;
    in.Bucket = "b";
    in.Key = c.key;
    ASSERT_TRUE(client.c->NewFolder(&in).has_value());
    EXPECT_EQ(client.last().request.url, "https://b.vlt.example:443" + c.want);
  }
  Client client;
  client.sender->Push({200, {}, ""});
  RenameFolderInput in;
  in.Bucket = "b";
  in.Key = "x";
  in.NewObjectKey = "y";
  ASSERT_TRUE(client.c->RenameFolder(&in).has_value());
  EXPECT_EQ(client.last().request.url, "https://b.vlt.example:443/x/?name=y%2F&rename");
}

TEST(ObjectOperations, DeleteObjectsEncodesKeysInTheDocumentOnly) {
  Client client;
  client.sender->Push({200, {}, "<DeleteResult></DeleteResult>"});
  client.sender->Push({200, {}, "<DeleteResult></DeleteResult>"});
  DeleteObjectsInput in;
  in.Bucket = "b";
  in.EncodingType = "URL";
  in.Objects = {{"a b\r", ""}};
  ASSERT_TRUE(client.c->DeleteObjects(&in).has_value());
  ASSERT_TRUE(client.c->DeleteObjects(&in).has_value());
  EXPECT_EQ(client.sender->sent[0].body, client.sender->sent[1].body);
  EXPECT_NE(client.sender->sent[0].body.find("a+b%0D"), std::string::npos) << client.sender->sent[0].body;
  EXPECT_EQ(in.Objects[0].Key, "a b\r");
  EXPECT_NE(client.header("Content-MD5"), "<none>");
}

TEST(ObjectOperations, InputChecks) {
  Client client;
  struct Case {
    std::function<std::string()> call;
    std::string want;
  } cases[] = {
      {[&] { return client.c->ListObjects(nullptr).error().Message(); }, "ListObjectsInput is nil"},
      {[&] { return client.c->PutObject(nullptr).error().Message(); }, "PutObjectInput is nil"},
      {[&] {
         CopyObjectInput in;
         in.Bucket = "b";
         in.Key = "k";
         in.CopySourceBucket = " ";
         return client.c->CopyObject(&in).error().Message();
       },
       "Source bucket is empty"},
      {[&] {
         SetObjectTaggingInput in;
         in.Bucket = "b";
         in.Key = "k";
         return client.c->SetObjectTagging(&in).error().Message();
       },
       "no tags provided"},
      {[&] {
         UploadPartInput in;
         in.Bucket = "b";
         in.Key = "k";
         return client.c->UploadPart(&in).error().Message();
       },
       "UploadId is empty"},
      {[&] {
         CopyPartInput in;
         in.Bucket = "b";
         in.Key = "k";
         in.UploadId = "u";
         in.CopySourceBucket = "s";
         in.CopySourceKey = "k";
         in.CopySourceRange = "0-9";
         return client.c->CopyPart(&in).error().Message();
       },
       "Source Range should start with [bytes=]"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.call(), c.want);
  EXPECT_TRUE(client.sender->sent.empty());
}

TEST(MultipartOperations, UploadPartFromFileRegions) {
  testing_support::TempDir dir;
  testing_support::WriteFile(dir / "ten", "0123456789");
  struct Case {
    int64_t offset, size;
    std::string want;
  } cases[] = {{4, 0, "456789"}, {4, 100, "456789"}, {12, 0, "0123456789"}, {10, 0, ""}, {2, 3, "234"}};
  for (const auto& c : cases) {
    Client client;
    client.sender->Push({500, {}, ""});  // the retry reopens the file at the mark
    client.sender->Push({200, {{"ETag", {"\"p\""}}}, ""});
    UploadPartInput in;
    in.Bucket = "b";
    in.Key = "k";
    in.UploadId = "u";
    in.PartNumber = 2;
    in.SourceFile = " " + (dir / "ten") + " ";
    in.Offset = c.offset;
    in.PartSize = c.size;
    auto out = client.c->UploadPart(&in);
    ASSERT_TRUE(out.has_value()) << c.offset;
    EXPECT_EQ(out->PartNumber, 2);
    ASSERT_EQ(client.sender->sent.size(), 2u);
    EXPECT_EQ(client.sender->sent[0].body, c.want) << c.offset << "+" << c.size;
    EXPECT_EQ(client.sender->sent[1].body, c.want) << c.offset << "+" << c.size;
    EXPECT_EQ(client.last().request.url, "https://b.vlt.example:443/k?partNumber=2&uploadId=u");
  }
}

TEST(MultipartOperations, UploadPartPrefersBodyAndBoundsIt) {
  Client client;
  client.sender->Push({200, {}, ""});
  UploadPartInput in;
  in.Bucket = "b";
  in.Key = "k";
  in.UploadId = "u";
  in.Body = std::make_shared<StringReader>(std::string(4096, 'x'));
  in.PartSize = 1000;
  in.SourceFile = "/no/such/file";
  ASSERT_TRUE(client.c->UploadPart(&in).has_value());
  EXPECT_EQ(client.last().body.size(), 1000u);
  EXPECT_EQ(client.last().request.contentLength, 1000);
}

TEST(MultipartOperations, CompleteSortsPartsAndCopyPartRanges) {
  Client client;
  client.sender->Push({200, {}, "<CompleteMultipartUploadResult><Key>k</Key></CompleteMultipartUploadResult>"});
  CompleteMultipartUploadInput done;
  done.Bucket = "b";
  done.Key = "k";
  done.UploadId = "u";
  done.Parts = {{3, "c", {}, 0}, {1, "a", {}, 0}, {2, "b", {}, 0}};
  ASSERT_TRUE(client.c->CompleteMultipartUpload(&done).has_value());
  EXPECT_EQ(done.Parts[0].PartNumber, 1);
  EXPECT_EQ(done.Parts[2].PartNumber, 3);
  const std::string& body = client.last().body;
  EXPECT_LT(body.find("<PartNumber>1</PartNumber>"), body.find("<PartNumber>3</PartNumber>"));

  struct Case {
    int64_t start, end;
    std::string range, want;
  } cases[] = {{0, 0, "", "<none>"}, {0, 99, "", "bytes=0-99"}, {0, 99, "bytes=5-9", "bytes=5-9"}};
  for (const auto& c : cases) {
    CopyPartInput in;
    in.CopySourceRangeStart = c.start;
    in.CopySourceRangeEnd = c.end;
    in.CopySourceRange = c.range;
    TransResult t = in.trans(false);
    auto it = t.headers.find("x-amz-copy-source-range");
    EXPECT_EQ(it == t.headers.end() ? "<none>" : it->second[0], c.want);
  }
}

TEST(MultipartOperations, InitiateDecodesUrlKeys) {
  Client client;
  client.sender->Push({200, {}, "<InitiateMultipartUploadResult><Key>a+b%2Fc</Key><UploadId>u</UploadId>"
                                "<EncodingType>url</EncodingType></InitiateMultipartUploadResult>"});
  InitiateMultipartUploadInput in;
  in.Bucket = "b";
  in.Key = "x.json";
  auto out = client.c->InitiateMultipartUpload(&in);
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->Key, "a b/c");
  EXPECT_EQ(out->UploadId, "u");
  EXPECT_EQ(client.header("Content-Type"), "application/json");
  EXPECT_EQ(client.last().request.url, "https://b.vlt.example:443/x.json?uploads");
}

}  // namespace
}  // namespace orvex::vltclient
