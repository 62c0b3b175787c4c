/*
 * Runs the client's actions against a sender that answers from a queue of prepared replies and
 * faults and records what it was sent, so no network is needed. A test queues its replies, makes
 * one call through the harness, then checks the requests sent, the pauses taken and the result or
 * error. Some tests queue a success that must not be reached, so that an unwanted retry shows up
 * as one more send. Pauses are recorded instead of slept, which keeps the retry tests fast.
 */
#include <gtest/gtest.h>

#include "common/test_support.h"
#include "vltclient/client.h"
#include "vltclient/log.h"
#include "vltclient/error_vlt.h"
#include "vltclient/fake_sender.h"
#include "vltclient/model_object.h"

namespace orvex::vltclient {
namespace {

// A client joined to its fake sender. The sleep callback holds this harness's address, so a
// harness has to stay where it was built; moving it would leave the callback pointing at the old
// place.
struct Harness {
  // Shared with the client, so a test can still queue replies and read the requests after the
  // client has been built.
  std::shared_ptr<FakeSender> sender = std::make_shared<FakeSender>();
  std::unique_ptr<VltClient> client;
  std::vector<std::chrono::milliseconds> pauses;

  explicit Harness(std::vector<ConfigOption> options = {}, std::string endpoint = "https://vlt.example") {
    auto c = VltClient::NewWithSender("AK", "SK", endpoint, std::move(options), sender);
    EXPECT_TRUE(c.has_value());
    client = std::move(*c);
    client->setSleepForTests([this](std::chrono::milliseconds d) { pauses.push_back(d); });
  }
  // Sends a GET under an action name that decodes into a bare BaseModel, enough for tests that
  // look only at status, headers and retries.
  Result<void> get(const std::string& key = "k", HeaderMap headers = {}) {
    DefaultSerializable in;
    in.headers = std::move(headers);
    BaseModel out;
    return client->doActionWithBucketAndKey("GetObjectMetadata", "GET", "b", key, in, out, {});
  }
  // With repeatable false the call takes the path on which doHTTP gives up after the first
  // failure.
  Result<void> put(RequestBody body, bool repeatable = true) {
    DefaultSerializable in;
    in.data = std::move(body);
    BaseModel out;
    return repeatable ? client->doActionWithBucketAndKey("PutObject", "PUT", "b", "k", in, out, {})
                      : client->doActionWithBucketAndKeyUnRepeatable("PutObject", "PUT", "b", "k", in, out, {});
  }
};

const char* kErrorDoc = "<Error><Code>SlowDown</Code><Message>busy</Message></Error>";

TEST(Pipeline, RetriesServerErrorsWithGrowingPauses) {
  Harness h({WithSignature("v4")});
  // The default allows three retries, so four replies serve the first attempt and each retry.
  for (int i = 0; i < 4; ++i) h.sender->Push({503, {}, kErrorDoc});
  auto r = h.get();
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(h.sender->sent.size(), 4u);
  ASSERT_EQ(h.pauses.size(), 3u);
  // A pause is random from zero upwards, so only its upper bound can be checked: 2000, 3000 and
  // 4000 ms.
  for (size_t i = 0; i < 3; ++i) EXPECT_LT(h.pauses[i].count(), static_cast<long>((i + 2) * 1000)) << i;
  ASSERT_NE(r.error().Service(), nullptr);
  EXPECT_EQ(r.error().Service()->StatusCode, 503);
  EXPECT_EQ(r.error().Service()->Code, "SlowDown");
  // Each attempt is signed afresh.
  EXPECT_TRUE(h.sender->sent[3].request.headers.contains("Authorization"));
}

// A 200 is queued behind each case's first reply. A final status must leave it unused, so success
// goes together with exactly two sends.
TEST(Pipeline, RetryCountsAndClientErrors) {
  struct Case {
    const char* name;
    int maxRetry;
    int status;
    size_t sends;
  } cases[] = {{"no retries", 0, 500, 1}, {"404 is final", 3, 404, 1}, {"304 is final", 3, 304, 1},
               {"one retry then success", 1, 503, 2}};
  for (const auto& c : cases) {
    Harness h({WithMaxRetryCount(c.maxRetry)});
    h.sender->Push({c.status, {}, ""});
    h.sender->Push({200, {}, ""});
    auto r = h.get();
    EXPECT_EQ(h.sender->sent.size(), c.sends) << c.name;
    EXPECT_EQ(r.has_value(), c.sends == 2) << c.name;
  }
}

TEST(Pipeline, TransportFaultsRetryOnlyWhenRepeatable) {
  Harness h;
  h.sender->PushFault(Error::Transport("connection reset"));
  h.sender->Push({200, {}, ""});
  ASSERT_TRUE(h.put(std::string("hello")).has_value());
  ASSERT_EQ(h.sender->sent.size(), 2u);
  EXPECT_EQ(h.sender->sent[1].body, "hello");  // the text body starts over
  // The first attempt took Content-Length out of the header map, so this 5 comes from the rewound
  // reader's own length.
  EXPECT_EQ(h.sender->sent[1].request.contentLength, 5);

  Harness once;
  // No second reply is queued: the fault must come back from the only send.
  once.sender->PushFault(Error::Transport("connection reset"));
  auto r = once.put(std::string("hello"), false);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().Kind(), ErrorKind::Transport);
  EXPECT_EQ(once.sender->sent.size(), 1u);
}

// A reply cut in its body is sent again by the retry rule when the request
// can be repeated and its reply is decoded whole; the second reply is the one decoded.
TEST(Pipeline, RepliesCutInTheirBodyAreRetried) {
  const Error cut = Error::Transport("transfer closed with 1221 bytes remaining to read", TransportFault::Cut);
  const Error stalled = Error::Transport("Operation too slow", TransportFault::Timeout);
  // A decoding fault is no cut: the same bytes would fail again, so it must not be retried even
  // for a repeatable request.
  const Error garbled = Error::Transport("Error while processing content unencoding", TransportFault::Other);
  const char* kPage = "<ListBucketResult><Name>b</Name><Contents><Key>a</Key></Contents></ListBucketResult>";
  struct Case {
    const char* name;
    Error fault;
    bool repeatable;
    size_t sends;
  } cases[] = {
      {"cut body", cut, true, 2},
      {"stalled body", stalled, true, 2},
      {"not the connection's fault", garbled, true, 1},
      {"unrepeatable request", cut, false, 1},
  };
  for (const auto& c : cases) {
    Harness h;
    // The status is a good 200 and the fault strikes only after part of the body, so the failure
    // is found while the reply is read whole, not by the send.
    h.sender->Push({200, {}, "<ListBucketResult><Na", c.fault});
    h.sender->Push({200, {}, kPage});
    DefaultSerializable in;
    // A request body is given so that the second send can show it was rewound.
    in.data = std::string("<Delete/>");
    ListObjectsOutput out;
    auto r = c.repeatable ? h.client->doActionWithBucket("ListObjects", "POST", "b", in, out, {})
                          : h.client->doActionWithBucketAndKeyUnRepeatable("ListObjects", "POST", "b", "k", in, out, {});
    ASSERT_EQ(h.sender->sent.size(), c.sends) << c.name;
    if (c.sends == 1) {
      ASSERT_FALSE(r.has_value()) << c.name;
      // Without a retry the fault comes back with its own message, not as a parse error of the
      // half page.
      EXPECT_EQ(r.error().Message(), c.fault.Message()) << c.name;
      continue;
    }
    ASSERT_TRUE(r.has_value()) << c.name << ": " << r.error().Message();
    EXPECT_EQ(h.sender->sent[1].body, "<Delete/>") << c.name;  // the body starts over
    ASSERT_EQ(out.Contents.size(), 1u) << c.name;
    EXPECT_EQ(out.Contents[0].Key, "a") << c.name;
    EXPECT_EQ(h.pauses.size(), 1u) << c.name;
  }
}

TEST(Pipeline, ACutBodyOnEveryAttemptIsTheError) {
  // Two retries make three sends, each cut. As no reply with an error status was kept, the final
  // error is the transport fault and not a service error.
  Harness h({WithMaxRetryCount(2)});
  const Error cut = Error::Transport("transfer closed with outstanding read data remaining", TransportFault::Cut);
  for (int i = 0; i < 3; ++i) h.sender->Push({200, {}, "<Del", cut});
  DefaultSerializable in;
  DeleteObjectsOutput out;
  auto r = h.client->doActionWithBucket("DeleteObjects", "POST", "b", in, out, {});
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(h.sender->sent.size(), 3u);
  EXPECT_EQ(r.error().Kind(), ErrorKind::Transport);
  EXPECT_EQ(r.error().Message(), cut.Message());
}

// A download's body is the caller's to read: the pipeline leaves it unread.
TEST(Pipeline, StreamedBodiesAreLeftToTheCaller) {
  Harness h;
  // The same cut that is retried for a decoded reply must not be noticed here: the call succeeds
  // after one send, the first read yields the three bytes, and only the next read fails.
  h.sender->Push({200, {}, "par", Error::Transport("cut", TransportFault::Cut)});
  DefaultSerializable in;
  GetObjectOutput out;
  ASSERT_TRUE(h.client->doActionWithBucketAndKey("GetObject", "GET", "b", "k", in, out, {}).has_value());
  EXPECT_EQ(h.sender->sent.size(), 1u);
  ASSERT_NE(out.Body, nullptr);
  char buf[8];
  EXPECT_EQ(out.Body->Read(buf, sizeof buf).value_or(0), 3u);
  EXPECT_FALSE(out.Body->Read(buf, sizeof buf).has_value());
}

TEST(Pipeline, EmptyPutSendsNoBody) {
  Harness h;
  h.sender->Push({200, {}, ""});
  ASSERT_TRUE(h.put(std::string()).has_value());
  // A length of 0 has to be stated although no reader is attached, or the service could not tell
  // an empty object from an unknown length.
  EXPECT_EQ(h.sender->sent[0].request.contentLength, 0);
  EXPECT_EQ(h.sender->sent[0].body, "");
}

TEST(Pipeline, FiltersHeaders) {
  Harness h;
  h.sender->Push({200, {}, ""});
  // One header outside the accepted names, one standard name in odd case, and two metadata names
  // that differ in the case of their prefix.
  ASSERT_TRUE(h.get("k", {{"X-Custom", {"1"}}, {"content-TYPE", {"a/b"}}, {"X-Amz-Meta-A", {"1"}},
                          {"x-amz-meta-b", {"2"}}})
                  .has_value());
  const HeaderMap& sent = h.sender->sent[0].request.headers;
  EXPECT_FALSE(sent.contains("X-Custom"));
  EXPECT_TRUE(sent.contains("content-TYPE"));
  // Checks only that the name does not go out in this spelling.
  EXPECT_FALSE(sent.contains("X-Amz-Meta-A"));
  EXPECT_TRUE(sent.contains("x-amz-meta-b"));
  EXPECT_EQ(sent.at("User-Agent")[0], "vltkit/3.24.12");
}

TEST(Pipeline, RedirectsDoNotUseUpRetries) {
  Harness h;
  // Each 307 is signed again for the new host and raises the attempt limit by one, so the redirect
  // limit of three ends the call and not the retry count.
  for (int i = 0; i < 4; ++i) h.sender->Push({307, {{"Location", {"https://other.example/k"}}}, ""});
  auto r = h.get();
  ASSERT_FALSE(r.has_value());
  // Three redirects followed; the fourth comes back as the error.
  EXPECT_EQ(h.sender->sent.size(), 4u);
  EXPECT_EQ(r.error().Service()->StatusCode, 307);
  EXPECT_EQ(h.sender->sent[1].request.url, "https://other.example/k");
  // Signing for the location's host must change the Host header too; the first host's name would
  // not fit the new signature.
  EXPECT_EQ(h.sender->sent[1].request.headers.at("Host")[0], "other.example");
}

TEST(Pipeline, LogMasksRedirectLocations) {
  testing_support::TempDir dir;
  // Debug level is needed, because request headers, with the session token among them, are logged
  // only there.
  ASSERT_TRUE(InitLogWithCacheCnt(dir / "sdk", 0, 0, LEVEL_DEBUG, false, 1).has_value());
  Harness h({WithSecurityToken("SESSIONTOKEN")});
  h.sender->Push({302, {{"Location", {"https://cdn.example/k?Signature=SIGVALUE&x-amz-security-token=TOKVALUE"}}}, ""});
  h.sender->Push({200, {}, ""});
  ASSERT_TRUE(h.get().has_value());
  // The log is closed before it is read, so that lines still held in its cache reach the file.
  CloseLog();
  std::string log = testing_support::ReadFile(dir / "sdk.log");
  EXPECT_NE(log.find("Redirect request to https://cdn.example/k?Signature=******&x-amz-security-token=******"),
            std::string::npos)
      << log;
  for (const char* secret : {"SIGVALUE", "TOKVALUE", "SESSIONTOKEN"}) EXPECT_EQ(log.find(secret), std::string::npos);
}

TEST(Pipeline, RedirectWithoutLocationFails) {
  Harness h;
  // With no location there is nowhere to go, so the 307 is final even though redirects and retries
  // remain.
  h.sender->Push({307, {}, ""});
  auto r = h.get();
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(h.sender->sent.size(), 1u);
}

TEST(Pipeline, FollowedGetRedirectDropsCredentials) {
  Harness h({WithSecurityToken("TOKEN")});
  // Going from https to http is allowed here because a 302 answer to a GET is followed unsigned
  // and without credentials. The lower-case header name also shows that the lookup ignores case.
  h.sender->Push({302, {{"location", {"http://cdn.example/k"}}}, ""});
  h.sender->Push({200, {}, ""});
  ASSERT_TRUE(h.get("k", {{"x-amz-server-side-encryption-customer-key", {"KEY"}}}).has_value());
  ASSERT_EQ(h.sender->sent.size(), 2u);
  const HeaderMap& first = h.sender->sent[0].request.headers;
  // Proves that the token was on the first request, without which its absence from the second
  // would mean nothing.
  EXPECT_TRUE(first.contains("x-amz-security-token"));
  const HeaderMap& second = h.sender->sent[1].request.headers;
  EXPECT_EQ(h.sender->sent[1].request.url, "http://cdn.example/k");
  for (const char* gone : {"Authorization", "x-amz-security-token", "x-amz-server-side-encryption-customer-key"}) {
    EXPECT_FALSE(second.contains(gone)) << gone;
  }
}

// The PUT would be signed again, so leaving https stops it. The two GETs would be followed
// unsigned and pass that check; they have to fail while the location is resolved.
TEST(Pipeline, RefusesUnsafeRedirects) {
  struct Case {
    const char* name;
    const char* method;
    int status;
    const char* location;
  } cases[] = {
      {"signed redirect leaving https", "PUT", 301, "http://other.example/k"},
      {"not http", "GET", 302, "file:///etc/passwd"},
      {"relative without slash", "GET", 302, "javascript:alert(1)"},
  };
  for (const auto& c : cases) {
    Harness h;
    h.sender->Push({c.status, {{"Location", {c.location}}}, ""});
    DefaultSerializable in;
    BaseModel out;
    auto r = h.client->doActionWithBucketAndKey("X", c.method, "b", "k", in, out, {});
    EXPECT_FALSE(r.has_value()) << c.name;
    EXPECT_EQ(h.sender->sent.size(), 1u) << c.name;
  }
}

// Not followed, the refused redirect is reported as the service's answer.
TEST(Pipeline, RefusedSignedRedirectIsItsReplysError) {
  Harness h({WithSignature("v4")});
  // The reply has both an error document and a request id header, so the test can see that both
  // reach the error.
  h.sender->Push({307, {{"Location", {"http://other.example/k"}}, {"x-amz-request-id", {"rid-307"}}},
                  "<Error><Code>TemporaryRedirect</Code><Message>Please re-send</Message></Error>"});
  auto r = h.put(std::string("body"));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(h.sender->sent.size(), 1u);
  const VltError* e = r.error().Service();
  // A non-null service error shows that the refusal is reported through the reply and not as a
  // client or transport error.
  ASSERT_NE(e, nullptr) << r.error().Message();
  EXPECT_EQ(e->StatusCode, 307);
  EXPECT_EQ(e->Code, "TemporaryRedirect");
  EXPECT_EQ(e->Message, "Please re-send");
  EXPECT_EQ(e->RequestId, "rid-307");
}

// Blank names count as empty, and the check comes before anything reaches the sender.
TEST(Pipeline, CheckedInputsFailBeforeSending) {
  Harness h;
  DefaultSerializable in;
  BaseModel out;
  EXPECT_EQ(h.client->doActionWithBucket("X", "GET", "  ", in, out, {}).error().Message(), "Bucket is empty");
  EXPECT_EQ(h.client->doActionWithBucketAndKey("X", "GET", "b", " ", in, out, {}).error().Message(), "Key is empty");
  EXPECT_TRUE(h.sender->sent.empty());
}

TEST(Pipeline, RequestPayerOption) {
  // The signature kind decides the header prefix, so the option must appear as
  // x-vlt-request-payer.
  Harness h({WithSignature("VLT")});
  h.sender->Push({200, {}, ""});
  h.sender->Push({200, {}, ""});
  DefaultSerializable in;
  BaseModel out;
  ASSERT_TRUE(h.client->doActionWithBucket("X", "GET", "b", in, out, {WithReqPaymentHeader("requester")}).has_value());
  EXPECT_EQ(h.sender->sent[0].request.headers.at("x-vlt-request-payer")[0], "requester");
  // A blank value leaves the header out instead of sending it empty.
  ASSERT_TRUE(h.client->doActionWithBucket("X", "GET", "b", in, out, {WithReqPaymentHeader(" ")}).has_value());
  EXPECT_FALSE(h.sender->sent[1].request.headers.contains("x-vlt-request-payer"));
}

// Keeps the event types as plain integers, in order of arrival, so that a whole sequence compares
// with a list of numbers.
class Events : public ProgressListener {
 public:
  void ProgressChanged(const ProgressEvent& e) override { types.push_back(e.EventType); }
  std::vector<int> types;
};

TEST(Pipeline, ProgressEvents) {
  Harness h;
  h.sender->Push({503, {}, ""});
  h.sender->Push({200, {}, ""});
  Events events;
  DefaultSerializable in;
  in.data = std::string("abc");
  BaseModel out;
  ASSERT_TRUE(h.client->doActionWithBucketAndKeyWithProgress("PutObject", "PUT", "b", "k", in, out, {}, &events)
                  .has_value());
  // Started and data for the 503 attempt, then started, data and completed for the 200. The failed
  // attempt reports no failed event because another follows, and the three bytes fit in one read,
  // giving one data event an attempt.
  EXPECT_EQ(events.types, (std::vector<int>{1, 2, 1, 2, 3}));

  Harness fails;
  fails.sender->Push({404, {}, ""});
  Events lost;
  EXPECT_FALSE(fails.client->doActionWithBucketAndKeyWithProgress("PutObject", "PUT", "b", "k", in, out, {}, &lost)
                   .has_value());
  // A 404 is final, so the sequence ends with the failed event after the body was read once. The
  // input is used a second time, which works because the text is only read in place.
  EXPECT_EQ(lost.types, (std::vector<int>{1, 2, 4}));
}

}  // namespace
}  // namespace orvex::vltclient
