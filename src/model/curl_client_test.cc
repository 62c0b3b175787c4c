// The libcurl client against a loopback server that answers each request
// with a scripted reply (or misbehaves on purpose).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "common/loopback_listener.h"

#include "model/http_client.h"

namespace orvex::model {
namespace {

// What the server saw of one request.
struct Seen {
  std::string head;  // request line and headers
  std::string body;
  int connection = 0;
};

// One reply: bytes to write, and then whether to close, or to go silent.
struct Reply {
  std::string bytes;
  bool close = false;
  bool hang = false;
};

// One thread accepts and one further thread serves each connection, so a connection that hangs
// does not hold up another. A worker blocked in recv does not notice stop_; it returns once its
// peer closes. A client that keeps connections open must therefore be destroyed before the server,
// which the tests get by declaring the server first.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::function<Reply(const Seen&)> answer) : answer_(std::move(answer)) {
    // Listening comes before the thread starts, because acceptLoop reads fd_ and url() needs the
    // port as soon as the constructor returns.
    fd_ = testing_support::ListenOnLoopback(8, port_);
    thread_ = std::thread([this] { acceptLoop(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    // On Linux, shutting down the listening socket makes a blocked accept return an error, and
    // that ends acceptLoop. Setting stop_ alone would not wake it, and the join below would wait
    // forever.
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
    // The accept thread is joined first, so workers_ can no longer grow while this loop walks it
    // without a lock.
    for (auto& t : workers_) t.join();
  }
  int port() const { return port_; }
  std::string url(std::string_view path) const { return "http://127.0.0.1:" + std::to_string(port_) + std::string(path); }
  // Returns a copy taken under the lock, so a test can inspect it while workers go on recording.
  std::vector<Seen> seen() {
    std::lock_guard<std::mutex> g(mu_);
    return seen_;
  }
  int connections() const { return connections_; }

 private:
  void acceptLoop() {
    while (!stop_) {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      // Ids start at 1 and count accepted connections. Two requests with the same id came over one
      // kept-alive connection.
      int id = ++connections_;
      workers_.emplace_back([this, c, id] { serve(c, id); });
    }
  }
  // Each turn of the outer loop handles one request. Bytes read past the current request stay in
  // buf for the next turn, and the connection stays open unless the reply asks for a close or a
  // hang.
  void serve(int c, int id) {
    std::string buf;
    char tmp[4096];
    while (!stop_) {
      size_t end;
      while ((end = buf.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = recv(c, tmp, sizeof tmp, 0);
        if (n <= 0) return closeConn(c);
        buf.append(tmp, static_cast<size_t>(n));
      }
      // Keeping two bytes past `end` leaves the CRLF of the last header in place, so a search for
      // "Name: value\r\n" works for the last header too.
      Seen s{buf.substr(0, end + 2), "", id};
      size_t length = 0;
      auto cl = lowerCopy(s.head).find("\r\ncontent-length:");
      // Lower-casing does not change the length, so the offset found in the copy also fits s.head.
      // The 17 skips "\r\ncontent-length:" (2 + 15 characters), and strtoul skips the blank that
      // follows. Without the header the length stays 0.
      if (cl != std::string::npos) length = std::strtoul(s.head.c_str() + cl + 17, nullptr, 10);
      buf.erase(0, end + 4);
      while (buf.size() < length) {
        ssize_t n = recv(c, tmp, sizeof tmp, 0);
        if (n <= 0) return closeConn(c);
        buf.append(tmp, static_cast<size_t>(n));
      }
      s.body = buf.substr(0, length);
      buf.erase(0, length);
      {
        // The request is recorded before the answer goes out, so a test whose Do has returned a
        // response finds it in seen().
        std::lock_guard<std::mutex> g(mu_);
        seen_.push_back(s);
      }
      Reply r = answer_(s);
      // MSG_NOSIGNAL turns a write to a connection the client has closed into an error return; a
      // SIGPIPE would end the whole test process.
      send(c, r.bytes.data(), r.bytes.size(), MSG_NOSIGNAL);
      // Keeps the socket open and silent until the destructor sets stop_, checking every 20 ms, so
      // the client sees a stall and not an end of stream.
      if (r.hang) {
        while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (r.close || r.hang) return closeConn(c);
    }
    closeConn(c);
  }
  static void closeConn(int c) { close(c); }
  static std::string lowerCopy(std::string s) {
    // std::tolower is undefined for negative values, hence the cast through unsigned char.
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
  }

  std::function<Reply(const Seen&)> answer_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
  std::vector<std::thread> workers_;
  std::mutex mu_;
  std::vector<Seen> seen_;
};

// Builds a complete 200 reply. `extra` must consist of whole header lines, each with its own CRLF,
// because the blank line is appended right after it. The Content-Length lets the client find the
// end of the body without a close.
std::string ok(std::string_view body, std::string_view extra = "") {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + std::string(extra) + "\r\n" +
         std::string(body);
}

// For methods and URLs that NewHttpRequest accepts. A test that needs an invalid request changes
// the fields afterwards.
HttpRequest request(std::string method, const std::string& url, std::string body = {}) {
  auto r = NewHttpRequest(std::move(method), url, std::move(body));
  EXPECT_TRUE(r) << url;
  return *r;
}

// Shorter limits than the defaults (3 s against 10 s, and 1 s against 5 s to connect), so a broken
// exchange fails the test soon.
ClientSettings quick() {
  ClientSettings s;
  s.readTimeout = std::chrono::milliseconds(3000);
  s.connectTimeout = std::chrono::milliseconds(1000);
  return s;
}

class CurlClientTest : public ::testing::Test {
 protected:
  // Proxy variables inherited from the environment could send the loopback requests elsewhere.
  // ProxyVariablesInEitherCase also calls this directly to get a clean state between its cases.
  void SetUp() override {
    for (const char* v : {"HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy", "NO_PROXY", "no_proxy"}) {
      unsetenv(v);
    }
  }
};

TEST_F(CurlClientTest, SendsExactlyTheRequestAndReadsTheAnswer) {
  LoopbackServer server([](const Seen&) {
    return Reply{ok(R"({"a":1})", "X-Request-Id: rid-1\r\nX-Two: a\r\nX-Two: b\r\n")};
  });
  auto client = NewCurlClient(quick());
  // The dot segments and the %20 must reach the wire unchanged. libcurl by default resolves
  // "/v1/./a/../b" to "/v1/b", so this fails if that is not turned off.
  auto req = request("POST", server.url("/v1/./a/../b?x=1&y=a%20b"), "payload");
  req.headers.Add("X-Custom", "v");
  // libcurl reads a plain "Name:" header line as a request to drop the header, so a header with an
  // empty value needs its own handling to be sent.
  req.headers.Add("X-Empty", "");
  // The Host header must come from the URL; the value set here must not show up in the request
  // head checked below.
  req.headers.Add("Host", "ignored.example");
  auto r = client->Do(req);
  ASSERT_TRUE(r) << r.error().Error();
  EXPECT_EQ(r->statusCode, 200);
  EXPECT_EQ(r->status, "200 OK");
  EXPECT_EQ(r->headers.Get("x-request-id"), "rid-1");
  // Repeated response headers stay separate values in the order received and are not joined or
  // overwritten.
  EXPECT_EQ(r->headers.Values("X-Two"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(r->body, R"({"a":1})");
  EXPECT_TRUE(r->bodyError.empty());

  auto seen = server.seen();
  ASSERT_EQ(seen.size(), 1u);
  const std::string& head = seen[0].head;
  EXPECT_TRUE(head.starts_with("POST /v1/./a/../b?x=1&y=a%20b HTTP/1.1\r\n")) << head;
  EXPECT_NE(head.find("X-Custom: v\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("X-Empty:"), std::string::npos) << head;
  EXPECT_NE(head.find("Host: 127.0.0.1:"), std::string::npos) << head;
  // Nothing the request did not hold.
  for (const char* absent : {"Accept:", "Expect:", "Content-Type:", "User-Agent:", "ignored.example"}) {
    // libcurl adds some of these by itself, such as Accept, or Content-Type for a POST body.
    EXPECT_EQ(head.find(absent), std::string::npos) << absent << " in\n" << head;
  }
  EXPECT_EQ(seen[0].body, "payload");
}

TEST_F(CurlClientTest, MethodsAndBodies) {
  LoopbackServer server([](const Seen&) { return Reply{ok("")}; });
  auto client = NewCurlClient(quick());
  struct Case {
    const char* method;
    const char* body;
    const char* line;
    // An empty PUT still announces a length of 0, while an empty GET or DELETE sends no length at
    // all. With a body, GET and DELETE announce it like the others.
    const char* length;  // expected Content-Length header, "" for none
  } cases[] = {
      {"GET", "", "GET /p HTTP/1.1", ""},
      {"PUT", "", "PUT /p HTTP/1.1", "Content-Length: 0"},
      {"PATCH", "x", "PATCH /p HTTP/1.1", "Content-Length: 1"},
      {"DELETE", "", "DELETE /p HTTP/1.1", ""},
      {"DELETE", "{}", "DELETE /p HTTP/1.1", "Content-Length: 2"},
      {"GET", "q", "GET /p HTTP/1.1", "Content-Length: 1"},
  };
  size_t i = 0;
  for (const auto& c : cases) {
    auto r = client->Do(request(c.method, server.url("/p"), c.body));
    ASSERT_TRUE(r) << c.method << ": " << r.error().Error();
    auto seen = server.seen();
    // The count grows by exactly one per case, so a request that was sent twice would be caught
    // here.
    ASSERT_EQ(seen.size(), ++i) << c.method;
    EXPECT_TRUE(seen.back().head.starts_with(c.line)) << c.method << "\n" << seen.back().head;
    if (*c.length) {
      EXPECT_NE(seen.back().head.find(c.length), std::string::npos) << c.method << "\n" << seen.back().head;
    } else {
      EXPECT_EQ(seen.back().head.find("Content-Length"), std::string::npos) << c.method << "\n" << seen.back().head;
    }
    EXPECT_EQ(seen.back().body, c.body) << c.method;
  }
}

TEST_F(CurlClientTest, AttemptsOfOneClientShareConnectionAndCookies) {
  std::atomic<int> n{0};
  LoopbackServer server([&](const Seen&) {
    // The first request alone receives the cookie. Its Path=/ makes it apply to /b and /c as well,
    // so its absence from the third request comes from the separate client and not from the path.
    return Reply{++n == 1 ? ok("1", "Set-Cookie: sid=abc; Path=/\r\n") : ok("2")};
  });
  auto client = NewCurlClient(quick());
  ASSERT_TRUE(client->Do(request("GET", server.url("/a"))));
  ASSERT_TRUE(client->Do(request("GET", server.url("/b"))));
  auto fresh = NewCurlClient(quick());
  ASSERT_TRUE(fresh->Do(request("GET", server.url("/c"))));
  auto seen = server.seen();
  ASSERT_EQ(seen.size(), 3u);
  // Equal ids mean that the second request reused the first one's connection.
  EXPECT_EQ(seen[0].connection, seen[1].connection);
  EXPECT_NE(seen[1].head.find("Cookie: sid=abc"), std::string::npos) << seen[1].head;
  EXPECT_EQ(seen[2].head.find("Cookie:"), std::string::npos) << seen[2].head;  // a new jar per client
}

TEST_F(CurlClientTest, MisbehavingServers) {
  struct Case {
    const char* name;
    Reply reply;
    // A body cut off by a close yields a response with bodyError, but a body that stalls past the
    // read time-out is a failure, even though its headers had arrived.
    bool response;       // a response comes back (with bodyError) rather than a failure
    TransportErrorKind kind;
    const char* cause;   // prefix of the failure's cause or of bodyError
  } cases[] = {
      {"garbage", {"garbage garbage\r\n\r\n", true}, false, TransportErrorKind::Other, "malformed HTTP response"},
      {"nothing", {"", true}, false, TransportErrorKind::Other, "EOF"},
      {"cut body", {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789", true}, true,
       TransportErrorKind::Other, "unexpected EOF"},
      {"hangs", {"", false, true}, false, TransportErrorKind::Timeout,
       "context deadline exceeded (Client.Timeout exceeded while awaiting headers)"},
      {"hangs in the body", {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n01234", false, true}, false,
       TransportErrorKind::Timeout, "context deadline exceeded (Client.Timeout or context cancellation while reading body)"},
  };
  for (const auto& c : cases) {
    LoopbackServer server([&](const Seen&) { return c.reply; });
    ClientSettings s = quick();
    // The 400 ms limit lets the hanging cases run into their time-out well within the 3 s bound
    // checked below.
    s.readTimeout = std::chrono::milliseconds(400);
    auto client = NewCurlClient(s);
    auto start = std::chrono::steady_clock::now();
    auto r = client->Do(request("GET", server.url("/p")));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << c.name;
    if (c.response) {
      ASSERT_TRUE(r) << c.name << ": " << r.error().Error();
      EXPECT_TRUE(r->bodyError.starts_with(c.cause)) << c.name << ": " << r->bodyError;
      // The cut body is the one case that returns a response. The 10 bytes that arrived out of the
      // announced 100 must be kept.
      EXPECT_EQ(r->body, "0123456789") << c.name;
    } else {
      ASSERT_FALSE(r) << c.name;
      EXPECT_EQ(r.error().kind, c.kind) << c.name << ": " << r.error().Error();
      EXPECT_TRUE(r.error().cause.starts_with(c.cause)) << c.name << ": " << r.error().cause;
      EXPECT_EQ(r.error().op, "Get") << c.name;
    }
  }
}

TEST_F(CurlClientTest, RefusedConnectionIsRetryable) {
  int port;
  {
    // The server lives just long enough to obtain a port number. Once the block ends its socket is
    // closed, so connecting to that port is refused.
    LoopbackServer gone([](const Seen&) { return Reply{}; });
    port = gone.port();
  }
  auto client = NewCurlClient(quick());
  auto r = client->Do(request("GET", "http://127.0.0.1:" + std::to_string(port) + "/p"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, TransportErrorKind::ConnectRefused);
  EXPECT_TRUE(r.error().Retryable());
  EXPECT_EQ(r.error().cause, "dial tcp 127.0.0.1:" + std::to_string(port) + ": connect: connection refused");
  EXPECT_EQ(r.error().Error(), "Get \"http://127.0.0.1:" + std::to_string(port) + "/p\": " + r.error().cause);
}

TEST_F(CurlClientTest, StatusLineWithoutReasonAndRedirects) {
  LoopbackServer server([](const Seen& s) {
    // /old redirects with a relative Location, so the client must resolve /new against the first
    // URL. The second answer has an empty reason, and the expected "503 Service Unavailable" has
    // to be filled in from the code.
    if (s.head.starts_with("GET /old")) {
      return Reply{"HTTP/1.1 302 Found\r\nLocation: /new\r\nContent-Length: 0\r\n\r\n"};
    }
    return Reply{"HTTP/1.1 503 \r\nContent-Length: 0\r\n\r\n"};
  });
  auto client = NewCurlClient(quick());
  auto r = client->Do(request("GET", server.url("/old")));
  ASSERT_TRUE(r) << r.error().Error();
  EXPECT_EQ(r->statusCode, 503);
  EXPECT_EQ(r->status, "503 Service Unavailable");
  EXPECT_FALSE(r->headers.Has("Location"));  // headers of the final answer only
  EXPECT_EQ(server.seen().size(), 2u);
}

TEST_F(CurlClientTest, RedirectsKeepCredentialsWithinTheirOrigin) {
  LoopbackServer other([](const Seen&) { return Reply{ok("other")}; });
  const std::string away = other.url("/landing");
  LoopbackServer server([&](const Seen& s) {
    auto line = s.head.substr(0, s.head.find("\r\n"));
    auto to = [](std::string_view code, const std::string& where) {
      return Reply{"HTTP/1.1 " + std::string(code) + "\r\nLocation: " + where + "\r\nContent-Length: 0\r\n\r\n"};
    };
    if (line.find(" /here/") != std::string::npos) return to("302 Found", "/landing");
    // The path carries the status to answer with: " /away/" is 7 characters, so for "POST
    // /away/303 HTTP/1.1" the three characters at `at` + 7 are "303".
    if (auto at = line.find(" /away/"); at != std::string::npos) return to(line.substr(at + 7, 3) + " Moved", away);
    if (line.find(" /loop") != std::string::npos) return to("302 Found", "/loop");
    return Reply{ok("same")};
  });
  // Returns the header's value, or "-" when it is absent, so that a missing header differs from an
  // empty one. The match begins at the preceding CRLF, so the value starts name.size() + 4 further
  // on: for Cookie, 2 + 6 + 2 = 10.
  auto header = [](const Seen& s, std::string_view name) {
    auto at = s.head.find("\r\n" + std::string(name) + ": ");
    return at == std::string::npos ? std::string("-") : s.head.substr(at + name.size() + 4, s.head.find("\r\n", at + 2) - at - name.size() - 4);
  };
  struct Case {
    const char* name;
    std::string method, path;
    bool sameOrigin;
    const char* method2;  // the method of the second request
    bool body2;           // the second request carries the body
  } cases[] = {
      {"same origin keeps them", "GET", "/here/302", true, "GET", false},
      {"another port loses them", "GET", "/away/302", false, "GET", false},
      {"303 turns a POST into a GET", "POST", "/away/303", false, "GET", false},
      {"307 repeats method and body", "PUT", "/away/307", false, "PUT", true},
      {"308 repeats method and body", "POST", "/away/308", false, "POST", true},
  };
  for (const auto& c : cases) {
    auto client = NewCurlClient(quick());
    auto req = request(c.method, server.url(c.path), c.method == "GET" ? "" : "payload");
    for (const char* h : {"Authorization", "X-Auth-Token", "X-Security-Token", "Cookie", "X-Secret", "X-Project-Id"}) {
      req.headers.Add(h, std::string("v-") + h);
    }
    // X-Secret is not a well-known credential header; naming it here is what must make the client
    // drop it on a change of origin.
    req.secretHeaders = {"X-Secret"};
    size_t before = other.seen().size() + server.seen().size();
    auto r = client->Do(req);
    ASSERT_TRUE(r) << c.name << ": " << r.error().Error();
    EXPECT_EQ(r->body, c.sameOrigin ? "same" : "other") << c.name;
    const Seen second = c.sameOrigin ? server.seen().back() : other.seen().back();
    // Exactly two requests per case: the original one and the redirected one.
    EXPECT_EQ(other.seen().size() + server.seen().size(), before + 2) << c.name;
    EXPECT_TRUE(second.head.starts_with(std::string(c.method2) + " /landing ")) << c.name << "\n" << second.head;
    EXPECT_EQ(second.body, c.body2 ? "payload" : "") << c.name;
    // An ordinary header crosses to the other origin, which shows that the credentials are removed
    // by name and not along with everything else.
    EXPECT_EQ(header(second, "X-Project-Id"), "v-X-Project-Id") << c.name;
    for (const char* h : {"Authorization", "X-Auth-Token", "X-Security-Token", "Cookie", "X-Secret"}) {
      EXPECT_EQ(header(second, h), c.sameOrigin ? std::string("v-") + h : "-") << c.name << " " << h;
    }
  }
  auto client = NewCurlClient(quick());
  // /loop redirects to itself, so nothing but the client's own limit ends the exchange.
  auto r = client->Do(request("GET", server.url("/loop")));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().cause, "stopped after 10 redirects");
}

TEST_F(CurlClientTest, HeaderInjectionIsRefusedBeforeSending) {
  LoopbackServer server([](const Seen&) { return Reply{ok("")}; });
  auto client = NewCurlClient(quick());
  auto req = request("GET", server.url("/p"));
  // Written out unchecked, this value would become two header lines.
  req.headers.Add("X-Bad", "a\r\nX-Injected: 1");
  auto r = client->Do(req);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().cause, "net/http: invalid header field value for \"X-Bad\"");
  req = request("GET", server.url("/p"));
  // Set directly on the request, since NewHttpRequest would already refuse such a method. This
  // exercises the check that Do makes itself.
  req.method = "GET /x HTTP/1.1\r\nX-Evil: 1\r\n";
  r = client->Do(req);
  ASSERT_FALSE(r);
  // The message shows CR and LF as the visible text \x0d and \x0a, so the error stays on one line.
  EXPECT_EQ(r.error().cause, "net/http: invalid method \"GET /x HTTP/1.1\\x0d\\x0aX-Evil: 1\\x0d\\x0a\"");
  EXPECT_TRUE(server.seen().empty());
}

TEST_F(CurlClientTest, ProxyVariablesInEitherCase) {
  LoopbackServer proxy([](const Seen&) { return Reply{ok("via proxy")}; });
  std::string proxyUrl = "127.0.0.1:" + std::to_string(proxy.port());  // no scheme: read as http://
  struct Case {
    const char* name;
    const char* var;
    // The list has blanks after its commas, and its entry ".invalid" must match
    // svc.orvex-test.invalid as a domain suffix.
    const char* noProxy;
    bool viaProxy;
  } cases[] = {
      {"upper case", "HTTP_PROXY", "", true},
      {"lower case", "http_proxy", "", true},
      {"excluded by NO_PROXY", "HTTP_PROXY", "other.example, .invalid", false},
      {"https variable does not serve http", "HTTPS_PROXY", "", false},
  };
  for (const auto& c : cases) {
    // Removes what the previous case set; otherwise HTTP_PROXY from an earlier case would still
    // apply in the HTTPS_PROXY case.
    SetUp();
    setenv(c.var, proxyUrl.c_str(), 1);
    setenv("NO_PROXY", c.noProxy, 1);
    size_t before = proxy.seen().size();
    auto client = NewCurlClient(quick());
    // The .invalid domain is reserved and never resolves, so a successful answer can come only
    // through the proxy.
    auto r = client->Do(request("GET", "http://svc.orvex-test.invalid/x?q=1"));
    auto seen = proxy.seen();
    if (c.viaProxy) {
      ASSERT_TRUE(r) << c.name << ": " << r.error().Error();
      EXPECT_EQ(r->body, "via proxy") << c.name;
      ASSERT_EQ(seen.size(), before + 1) << c.name;
      // A request to a proxy carries the absolute URL in its request line, where a direct one
      // carries just the path and query.
      EXPECT_TRUE(seen.back().head.starts_with("GET http://svc.orvex-test.invalid/x?q=1 HTTP/1.1")) << seen.back().head;
    } else {
      EXPECT_FALSE(r) << c.name;  // direct: the name does not resolve
      EXPECT_EQ(seen.size(), before) << c.name;
    }
  }
  // The environment belongs to the process, so the variables are cleared for whatever runs after
  // this test.
  SetUp();
}

}  // namespace
}  // namespace orvex::model
