// The server's side of a connection driven over a socketpair: whatever a
// Drive() sent is readable at once, so every exchange is deterministic.
#include "connection.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace orvex::s3floor {
namespace {

struct Answer {
  int status = 0;
  std::string head;  // status line and fields
  std::string body;
  // A plain substring search over the status line and fields, sensitive to case and spacing.
  bool Has(const std::string& field) const { return head.find(field) != std::string::npos; }
};

// Holds a store, a service and one connection whose far end the test plays itself. Everything runs
// on one thread: the server moves only when Exchange calls Drive.
class ConnectionTest : public testing::Test {
 protected:
  void SetUp() override {
    Reconnect();
    ASSERT_TRUE(store_.CreateBucket("bench").has_value());
  }
  // The server's end is closed by the Connection when conn_ is destroyed.
  void TearDown() override { close(client_); }

  // A new connection to the same store.
  void Reconnect() {
    if (client_ >= 0) close(client_);
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds), 0);
    client_ = fds[0];
    closed_ = false;
    // The Connection takes over fds[1]. Assigning it destroys the previous one, if any, together
    // with its socket.
    conn_ = std::make_unique<Connection>(fds[1], service_, store_.folder(), false);
  }

  // Sends `request` (any number of requests) and drives the server until it
  // waits for more or closes; returns what it sent back.
  std::string Exchange(const std::string& request) {
    std::string got;
    std::size_t sent = 0;
    for (;;) {
      // Sending, driving and reading take turns because a socket holds only so much: a request of
      // several MiB goes through in pieces, and so does its answer.
      if (sent < request.size()) {
        const ssize_t n = send(client_, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n > 0) sent += std::size_t(n);
      }
      // After a close the server is not driven again, but conn_ lives on, so what it had sent can
      // still be read.
      Connection::Step step = closed_ ? Connection::Step::Close : conn_->Drive();
      if (step == Connection::Step::Close) closed_ = true;
      char buf[1 << 16];
      ssize_t n;
      bool read = false;
      while ((n = recv(client_, buf, sizeof buf, 0)) > 0) {
        got.append(buf, std::size_t(n));
        read = true;
      }
      // Stops once nothing came back and the request is all sent or the server has closed. Again
      // means the server has work left, so an empty read does not end the loop then.
      if ((closed_ || sent == request.size()) && !read && step != Connection::Step::Again) return got;
    }
  }

  // Splits answers; `headOnly` names the ones (in order) that carry no body.
  static std::vector<Answer> Answers(std::string bytes, std::vector<bool> headOnly = {}) {
    std::vector<Answer> out;
    while (!bytes.empty()) {
      const auto end = bytes.find("\r\n\r\n");
      if (end == std::string::npos) break;
      Answer a;
      // Keeps the CRLF of the last field, so a search that includes a line end also matches there.
      a.head = bytes.substr(0, end + 2);
      // "HTTP/1.1 " is 9 characters long, and the status is the 3 after it.
      a.status = std::atoi(a.head.substr(9, 3).c_str());
      bytes.erase(0, end + 4);
      const auto at = a.head.find("Content-Length: ");
      // A HEAD answer gives a length but no bytes; taking that many would eat the next answer. The
      // index counts interim 100 answers too.
      const bool noBody = a.status == 100 || (out.size() < headOnly.size() && headOnly[out.size()]);
      if (at != std::string::npos && !noBody) {
        // Skips the 16 characters of "Content-Length: ".
        const std::size_t length = std::strtoull(a.head.c_str() + at + 16, nullptr, 10);
        a.body = bytes.substr(0, length);
        bytes.erase(0, length);
      }
      out.push_back(a);
    }
    return out;
  }

  // `fields` must hold complete lines, each with its CRLF. The length is that of `body` as passed,
  // so for aws-chunked it includes the framing.
  static std::string Put(const std::string& path, const std::string& body, const std::string& fields = "") {
    return "PUT " + path + " HTTP/1.1\r\nHost: x\r\n" + fields + "Content-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
  }
  // Serves any method without a body; DELETE and HEAD requests are built with it too.
  static std::string Get(const std::string& path, const std::string& fields = "", const std::string& method = "GET") {
    return method + " " + path + " HTTP/1.1\r\nHost: x\r\n" + fields + "\r\n";
  }

  // The order of these members matters: the service refers to the store and the connection to the
  // service, and they are destroyed in reverse.
  Store store_{std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp"};
  S3Service service_{store_};
  std::unique_ptr<Connection> conn_;
  int client_ = -1;
  bool closed_ = false;
};

TEST_F(ConnectionTest, AnswersPipelinedRequestsInOrder) {
  // The five requests go out as one string, so later heads sit in the server's buffer while
  // earlier ones are answered. Only the third answer, to HEAD, is marked as having no body.
  auto a = Answers(Exchange(Put("/bench/k", "hello") + Get("/bench/k") + Get("/bench/k", "", "HEAD") +
                            Get("/bench/k", "Range: bytes=1-3\r\n") + Get("/bench/missing")),
                   {false, false, true, false, false});
  ASSERT_EQ(a.size(), 5u);
  EXPECT_EQ(a[0].status, 200);
  EXPECT_TRUE(a[0].Has("ETag: \"5d41402abc4b2a76b9719d911017c592\"")) << a[0].head;  // MD5 of "hello"
  EXPECT_EQ(a[1].body, "hello");
  EXPECT_TRUE(a[2].Has("Content-Length: 5"));
  EXPECT_EQ(a[2].body, "");
  EXPECT_EQ(a[3].status, 206);
  // Ranges include both ends: bytes 1 to 3 of "hello" are "ell".
  EXPECT_EQ(a[3].body, "ell");
  EXPECT_TRUE(a[3].Has("Content-Range: bytes 1-3/5"));
  EXPECT_EQ(a[4].status, 404);
  EXPECT_NE(a[4].body.find("<Code>NoSuchKey</Code>"), std::string::npos);
  EXPECT_FALSE(closed_);
}

TEST_F(ConnectionTest, ContinuesOnlyWhenAskedAndThenTakesTheBody) {
  const std::string head = "PUT /bench/k HTTP/1.1\r\nContent-Length: 3\r\nExpect: 100-continue\r\n\r\n";
  // Exchange returns with the body unsent, which leaves the server waiting in its Body phase; the
  // second call supplies the 3 bytes.
  auto first = Answers(Exchange(head));
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].status, 100);
  auto second = Answers(Exchange("abc"));
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].status, 200);
  EXPECT_EQ(Answers(Exchange(Get("/bench/k")))[0].body, "abc");
}

TEST_F(ConnectionTest, DecodesChunkedAndAwsChunkedBodies) {
  const std::string sig = ";chunk-signature=" + std::string(64, '0');
  // Two chunks of 4 and 2 bytes decode to the 6 announced below, while Content-Length covers the
  // signatures and line ends as well.
  const std::string aws = "4" + sig + "\r\nabcd\r\n2" + sig + "\r\nef\r\n0" + sig + "\r\n\r\n";
  const std::string awsFields =
      "Content-Encoding: aws-chunked\r\nx-amz-content-sha256: STREAMING-AWS4-HMAC-SHA256-PAYLOAD\r\n"
      "x-amz-decoded-content-length: 6\r\n";
  auto a = Answers(Exchange("PUT /bench/te HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nxyz\r\n0\r\n\r\n" +
                            Put("/bench/aws", aws, awsFields) + Get("/bench/te") + Get("/bench/aws")));
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[0].status, 200);
  EXPECT_EQ(a[1].status, 200) << a[1].body;
  EXPECT_EQ(a[2].body, "xyz");
  EXPECT_EQ(a[3].body, "abcdef");
}

TEST_F(ConnectionTest, RefusesAnAwsBodyOfAnotherLengthAndCloses) {
  // Well framed, but it decodes to 4 bytes where the field announces 5, so the refusal comes from
  // the length check after the last chunk.
  const std::string aws = "4;chunk-signature=00\r\nabcd\r\n0;chunk-signature=00\r\n\r\n";
  auto a = Answers(Exchange(Put("/bench/aws", aws, "Content-Encoding: aws-chunked\r\nx-amz-decoded-content-length: 5\r\n")));
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].status, 400);
  EXPECT_TRUE(a[0].Has("Connection: close"));
  EXPECT_TRUE(closed_);
  // The body was refused before the service saw the request, so no object exists.
  EXPECT_FALSE(store_.Get("bench", "aws").has_value());
}

TEST_F(ConnectionTest, MalformedAndOversizedHeadsCloseTheConnection) {
  for (const std::string& bad : std::vector<std::string>{
           "GET / HTTP/1.1\r\nContent-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n",
                          "GET / HTTP/1.1\r\nX: " + std::string(kMaxHeadBytes + 10, 'a') + "\r\n\r\n",
                          "GET /bench/%zz HTTP/1.1\r\n\r\n"}) {
    Reconnect();
    // A valid request follows each bad one. A single answer shows that the bytes behind a refused
    // head are not taken for a new request.
    auto a = Answers(Exchange(bad + Get("/bench")));
    ASSERT_EQ(a.size(), 1u) << bad.substr(0, 60);
    EXPECT_GE(a[0].status, 400);
    EXPECT_TRUE(closed_);
  }
}

TEST_F(ConnectionTest, SendsFileBodiesWholeAndInRanges) {
  std::string big(3 << 20, '\0');
  // A period of 23 shares no factor with a power of two, so data shifted by a whole page or buffer
  // would not compare equal.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = char('a' + i % 23);
  // The first range starts 6 bytes before the 1 MiB mark and ends 8 bytes past the one at 2 MiB.
  // The last starts at 3145728, the size itself, one past the final byte, and gets 416.
  auto a = Answers(Exchange(Put("/bench/big", big) + Get("/bench/big") +
                            Get("/bench/big", "Range: bytes=1048570-2097160\r\n") + Get("/bench/big", "Range: bytes=-7\r\n") +
                            Get("/bench/big", "Range: bytes=3145728-\r\n")));
  ASSERT_EQ(a.size(), 5u);
  EXPECT_TRUE(a[0].Has("-1\"\r\n")) << "a large body is not hashed: " << a[0].head;
  // Compared inside EXPECT_TRUE so that a failure does not print megabytes of body.
  EXPECT_TRUE(a[1].body == big);
  EXPECT_TRUE(a[2].body == big.substr(1048570, 2097160 - 1048570 + 1));
  EXPECT_EQ(a[3].body, big.substr(big.size() - 7));
  EXPECT_EQ(a[4].status, 416);
  EXPECT_TRUE(a[4].Has("Content-Range: bytes */3145728"));
}

TEST_F(ConnectionTest, AFileFreedAndTakenAgainHoldsOnlyTheNewBody) {
  // Both exceed the 1 MiB memory limit and so live in files. The second is shorter, so a reused
  // file still has 'a' bytes behind its 2097157 bytes of 'b'; none of them may be sent.
  const std::string first(3 << 20, 'a'), second((2 << 20) + 5, 'b');
  auto a = Answers(Exchange(Put("/bench/k", first) + Get("/bench/k", "", "DELETE") + Put("/bench/k", second) +
                            Get("/bench/k")));
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[1].status, 204);
  EXPECT_TRUE(a[3].Has("Content-Length: " + std::to_string(second.size())));
  EXPECT_TRUE(a[3].body == second);
}

TEST_F(ConnectionTest, MultipartUploadMakesOneObject) {
  auto started = Answers(Exchange("POST /bench/mp?uploads HTTP/1.1\r\nContent-Length: 0\r\n\r\n"));
  ASSERT_EQ(started.size(), 1u);
  // 10 is the length of "<UploadId>".
  const auto from = started[0].body.find("<UploadId>") + 10;
  const std::string id = started[0].body.substr(from, started[0].body.find("</UploadId>") - from);
  // The first part has the minimum size; the last one, "two", may be shorter.
  const std::string one(Store::kMinPartSize, '1');
  auto parts = Answers(Exchange(Put("/bench/mp?partNumber=1&uploadId=" + id, one) +
                                Put("/bench/mp?partNumber=2&uploadId=" + id, "two")));
  ASSERT_EQ(parts.size(), 2u);
  auto etag = [](const Answer& a) {
    const auto at = a.head.find("ETag: ") + 6;
    // Copies the field's value as sent, quotes included, since the completion request names the
    // parts by it.
    return a.head.substr(at, a.head.find("\r\n", at) - at);
  };
  const std::string xml = "<CompleteMultipartUpload><Part><PartNumber>1</PartNumber><ETag>" + etag(parts[0]) +
                          "</ETag></Part><Part><PartNumber>2</PartNumber><ETag>" + etag(parts[1]) +
                          "</ETag></Part></CompleteMultipartUpload>";
  auto done = Answers(Exchange("POST /bench/mp?uploadId=" + id + " HTTP/1.1\r\nContent-Length: " +
                               std::to_string(xml.size()) + "\r\n\r\n" + xml + Get("/bench/mp")));
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0].status, 200) << done[0].body;
  // The tag of a multipart object ends in the number of its parts, here 2, and its quote is
  // escaped inside XML.
  EXPECT_NE(done[0].body.find("-2&quot;</ETag>"), std::string::npos) << done[0].body;
  EXPECT_TRUE(done[1].body == one + "two");
}

TEST_F(ConnectionTest, ListsWithUrlEncodingAndMarkers) {
  // The paths decode to the keys "a b+c" and "z". With max-keys=1 the first listing stops after "a
  // b+c", and its token names that key.
  auto a = Answers(Exchange(Put("/bench/a%20b%2Bc", "1") + Put("/bench/z", "2") +
                            Get("/bench?list-type=2&encoding-type=url&max-keys=1") + Get("/bench?marker=a%20b%2Bc") +
                            Get("/bench?location") + Get("/bench?versioning")));
  ASSERT_EQ(a.size(), 6u);
  EXPECT_NE(a[2].body.find("<Key>a%20b%2Bc</Key>"), std::string::npos) << a[2].body;
  EXPECT_NE(a[2].body.find("<IsTruncated>true</IsTruncated><NextContinuationToken>a b+c</NextContinuationToken>"),
            std::string::npos)
      << a[2].body;
  EXPECT_NE(a[3].body.find("<Key>z</Key>"), std::string::npos);
  // A marker is exclusive: the listing starts after the key it names.
  EXPECT_EQ(a[3].body.find("<Key>a b+c</Key>"), std::string::npos);
  EXPECT_NE(a[4].body.find("<LocationConstraint"), std::string::npos);
  EXPECT_EQ(a[5].status, 501);
}

TEST_F(ConnectionTest, ClosesWhenTheClientAsks) {
  auto a = Answers(Exchange(Get("/bench?location", "Connection: close\r\n") + Get("/bench?location")));
  // The second request was already in the server's buffer but gets no answer, as the connection
  // closes after the first.
  ASSERT_EQ(a.size(), 1u);
  EXPECT_TRUE(a[0].Has("Connection: close"));
  EXPECT_TRUE(closed_);
}

}  // namespace
}  // namespace orvex::s3floor
