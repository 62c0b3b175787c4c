#include "vltclient/transport.h"

#include <gtest/gtest.h>

namespace orvex::vltclient {
namespace {

TEST(Transport, RefusesBeforeSending) {
  Transport t(TransportSettings{});
  struct Case {
    std::string url;
    HeaderMap headers;
    std::string error;
  } cases[] = {
      {"http://127.0.0.1:1/k", {{"X-Amz-Meta-A", {"a\r\nInjected: yes"}}}, "invalid header field: X-Amz-Meta-A"},
      {"http://127.0.0.1:1/k", {{"Bad\nName", {"v"}}}, "invalid header field: Bad\nName"},
      {"file:///etc/passwd", {}, "unsupported protocol scheme in file:///etc/passwd"},
  };
  for (const auto& c : cases) {
    HttpRequest req;
    req.method = "GET";
    req.url = c.url;
    req.headers = c.headers;
    auto r = t.Send(req);
    ASSERT_FALSE(r.has_value()) << c.url;
    EXPECT_EQ(r.error().Kind(), ErrorKind::Client);
    EXPECT_EQ(r.error().Message(), c.error);
  }
}

TEST(Transport, ConnectionRefusedIsATransportFault) {
  Transport t(TransportSettings{});
  HttpRequest req;
  req.method = "GET";
  req.url = "http://127.0.0.1:1/";
  auto r = t.Send(req);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().Kind(), ErrorKind::Transport);
  EXPECT_EQ(r.error().Fault(), TransportFault::Connect);
}

}  // namespace
}  // namespace orvex::vltclient
