/*
 * Checks the URL, header, query, cookie and request-building helpers against literal inputs and
 * the exact text expected back. Most tests loop over a local table and stream the row's input into
 * the assertion, so a failure names the row that broke. Accepted and refused inputs share a table,
 * which puts both sides of a rule next to each other. Error texts are compared whole, so rewording
 * a message breaks these tests as surely as changing a rule does. The tests share no state and can
 * run in any order.
 */
#include "model/http_types.h"

#include <gtest/gtest.h>

#include "common/messages.h"

namespace orvex::model {
namespace {

// Only a hyphen starts a new word: the underscore in "x_y-z" is an ordinary token character, so
// the "y" after it stays lower case. The blank in "bad name" makes the whole name come back
// untouched, without even its first letter raised.
TEST(HttpTypesTest, CanonicalHeaderKey) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"x-sdk-date", "X-Sdk-Date"}, {"CONTENT-TYPE", "Content-Type"}, {"x-auth-token", "X-Auth-Token"},
      {"etag", "Etag"},             {"x_y-z", "X_y-Z"},              {"bad name", "bad name"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CanonicalHeaderKey(c.in), c.out) << c.in;
}

TEST(HttpTypesTest, HeadersKeepOrderAndFindAnySpelling) {
  HttpHeaders h;
  h.Add("content-type", "a");
  h.Add("X-Two", "1");
  h.Add("x-two", "2");
  h.Add("Accept", "b");
  EXPECT_EQ(h.Get("CONTENT-TYPE"), "a");
  // Both spellings were filed under one canonical name, so a third spelling finds the two values
  // in the order they were added.
  EXPECT_EQ(h.Values("X-TWO"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(h.Names(), (std::vector<std::string>{"Content-Type", "X-Two", "Accept"}));
  h.Set("x-two", "3");  // replaces both values at the first place
  EXPECT_EQ(h.Names(), (std::vector<std::string>{"Content-Type", "X-Two", "Accept"}));
  EXPECT_EQ(h.Values("X-Two"), (std::vector<std::string>{"3"}));
  h.Del("content-type");
  EXPECT_FALSE(h.Has("Content-Type"));
  // A missing name and an empty value look alike through Get; Has is what tells them apart.
  EXPECT_EQ(h.Get("missing"), "");
}

TEST(HttpTypesTest, ParseUrl) {
  struct Case {
    const char* in;
    bool ok;
    const char* host;
    const char* path;
    const char* query;
    // What String() gives back, which may differ from `in`: the fragment is gone, the scheme is in
    // lower case and a blank in the query is written as %20. The "a%2Fb" row shows why the path is
    // kept in two forms: decoded it reads "/a/b", and encoding that again would lose the escaped
    // slash.
    const char* wire;
  } cases[] = {
      {"https://a.example/v1/x", true, "a.example", "/v1/x", "", "https://a.example/v1/x"},
      {"HTTPS://a.example:8443", true, "a.example:8443", "", "", "https://a.example:8443"},
      {"https://a.example/a%20b/c?x=1&y", true, "a.example", "/a b/c", "x=1&y", "https://a.example/a%20b/c?x=1&y"},
      {"https://a.example/a%2Fb", true, "a.example", "/a/b", "", "https://a.example/a%2Fb"},
      {"https://a.example/p#frag", true, "a.example", "/p", "", "https://a.example/p"},
      {"https://[::1]:8080/p", true, "[::1]:8080", "/p", "", "https://[::1]:8080/p"},
      {"https://a.example/q?v=a b", true, "a.example", "/q", "v=a b", "https://a.example/q?v=a%20b"},
      {"https://a.example/\x01", false, "", "", "", ""},
      {"https://a.example/%zz", false, "", "", "", ""},
      {"a.example/path", false, "", "", "", ""},
      {"https://", false, "", "", "", ""},
      {"", false, "", "", "", ""},
  };
  for (const auto& c : cases) {
    auto u = ParseUrl(c.in);
    // This has to be an ASSERT: the lines below dereference `u`, which holds no URL when parsing
    // failed.
    ASSERT_EQ(u.has_value(), c.ok) << c.in;
    // The remaining columns of a refused row are fillers and are not compared.
    if (!c.ok) continue;
    EXPECT_EQ(u->host, c.host) << c.in;
    EXPECT_EQ(u->path, c.path) << c.in;
    EXPECT_EQ(u->rawQuery, c.query) << c.in;
    EXPECT_EQ(u->String(), c.wire) << c.in;
  }
  // 0x7f (DEL) counts as a control character although it lies above the printable range, not below
  // it.
  EXPECT_EQ(ParseUrl("https://a/\x7f").error().errMessage, "net/url: invalid control character in URL");
  auto u = ParseUrl("https://[::1]:8080/p");
  EXPECT_EQ(u->Hostname(), "::1");
  EXPECT_EQ(u->Port(), "8080");
}

// The limits are tested from both sides: ports 1 and 65535 pass, 0 and 65536 do not. A port is
// digits alone, so "+443" is refused even though many number parsers would read it as 443.
// Brackets must enclose an IPv6 address, not just any name, and nothing but a port may follow
// them.
TEST(HttpTypesTest, RequestHostIsAHostAndNothingMore) {
  struct Case {
    const char* host;
    bool ok;
  } cases[] = {
      {"svc.r1.example.test", true},
      {"svc.r1.example.test:8443", true},
      {"0.0.0.0:1", true},
      {"Mixed-Case.Example", true},
      {"[::1]", true},
      {"[2001:db8::1]:443", true},
      {"[::ffff:127.0.0.1]:65535", true},
      {"", false},
      {"svc.example.test@evil.example.test", false},  // user info
      {"user:pw@evil.example.test", false},
      {"svc.example.test/evil", false},                // a path
      {"svc.example.test?x", false},
      {"svc.example.test#x", false},
      {"svc.example.test\\evil", false},
      {"svc example", false},
      {"svc.example.test:", false},                    // an empty port
      {"svc.example.test:0", false},
      {"svc.example.test:65536", false},
      {"svc.example.test:443:80", false},
      {"svc.example.test:+443", false},
      {"svc_1.example", false},
      {"[::1", false},
      {"[::1]x", false},
      {"[::1]:", false},
      {"[evil.example.test]", false},
      {"[]", false},
      {"h\r\nX-Evil: 1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ValidRequestHost(c.host), c.ok) << c.host;
}

TEST(HttpTypesTest, MethodIsAToken) {
  struct Case {
    // A std::string and not a const char*, because one row holds a NUL byte: as a C string "GE\0T"
    // would end after "GE", which is a valid method.
    std::string method;
    bool ok;
  } cases[] = {
      {"GET", true}, {"PATCH", true}, {"M-SEARCH", true}, {"", false}, {"GET ", false},
      {"GET /x HTTP/1.1\r\nX-Evil: 1\r\n", false}, {"GE\nT", false}, {std::string("GE\0T", 4), false},
      {"G\xC3\x89T", false}, {"GET(1)", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ValidMethod(c.method), c.ok) << c.method;
  auto req = NewHttpRequest("GET /x HTTP/1.1\r\nX-Evil: 1\r\n", "https://a.example/");
  ASSERT_FALSE(req);
  // The line breaks appear as \x0d and \x0a, so the message stays on one line whatever the method
  // held.
  EXPECT_EQ(req.error().errMessage, "net/http: invalid method \"GET /x HTTP/1.1\\x0d\\x0aX-Evil: 1\\x0d\\x0a\"");
  // ValidMethod refuses an empty method, yet NewHttpRequest takes it as a request for the default,
  // GET.
  EXPECT_EQ(NewHttpRequest("", "https://a.example/")->method, "GET");
}

// In the "@evil.example.test/v1/p" row the host is fine by itself; joined as text, it would become
// user info and the target would name the host. An empty target is refused too, so a caller who
// wants the root must pass "/".
TEST(HttpTypesTest, HostRequestJoinsOnlyAHostAndAPath) {
  struct Case {
    const char* host;
    const char* target;
    std::string want;  // the URL, or the error
  } cases[] = {
      {"svc.example.test", "/v1/p/items?limit=1", "https://svc.example.test/v1/p/items?limit=1"},
      {"[::1]:8443", "/", "https://[::1]:8443/"},
      {"svc.example.test@evil.example.test", "/v1/p",
       common::GetMessageWithOneParam("INVALID_REQUEST_HOST_ERROR", "svc.example.test@evil.example.test")},
      {"svc.example.test", "@evil.example.test/v1/p",
       common::GetMessageWithOneParam("PARSE_PATH_FAILED_ERROR", "@evil.example.test/v1/p")},
      {"svc.example.test", "v1/p", common::GetMessageWithOneParam("PARSE_PATH_FAILED_ERROR", "v1/p")},
      {"svc.example.test", "", common::GetMessageWithOneParam("PARSE_PATH_FAILED_ERROR", "")},
  };
  for (const auto& c : cases) {
    auto req = NewHostRequest("GET", "https", c.host, c.target);
    // One column serves both outcomes: a row that should fail but builds a request compares its
    // URL with the error text and is reported.
    EXPECT_EQ(req ? req->url.String() : req.error().errMessage, c.want) << c.host << " " << c.target;
  }
}

// Of the nine pieces, two leave no pair: the empty one between "&&" and "bad=%zz", whose escape
// does not decode. The pieces after them are still read, so one bad parameter does not cost the
// rest.
TEST(HttpTypesTest, ParseQuerySplitsAtAmpersandsAndDecodes) {
  auto pairs = ParseQuery("b=2&a=1&&flag&s=x+y&bad=%zz&e=%E4%B8%AD&k=a;b");
  // QueryPair has no operator==, so the pairs are copied into a type that gtest can compare and
  // print.
  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& p : pairs) got.emplace_back(p.name, p.value);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                     {"b", "2"}, {"a", "1"}, {"flag", ""}, {"s", "x y"}, {"e", "\xE4\xB8\xAD"}, {"k", "a;b"}}));
}

// Two treatments are told apart: a blank or comma survives but forces quotes, while a semicolon,
// quote, backslash or non-ASCII byte is dropped. A value made only of dropped bytes still sends
// the cookie, as "c=".
TEST(HttpTypesTest, CookiesJoinIntoOneHeader) {
  struct Case {
    const char* value;
    const char* sent;
  } cases[] = {
      {"plain", "c=plain"},
      {"a,b", "c=\"a,b\""},
      {"has space", "c=\"has space\""},
      {"semi;colon", "c=semicolon"},
      {"quo\"te\\", "c=quote"},
      {"\xE4\xB8\xAD", "c="},
  };
  for (const auto& c : cases) {
    // A fresh request per row, since AddCookie extends a Cookie header that is already there.
    HttpRequest req;
    AddCookie(req, "c", c.value);
    EXPECT_EQ(req.headers.Get("Cookie"), c.sent) << c.value;
  }
  HttpRequest req;
  AddCookie(req, "a", "1");
  AddCookie(req, "b", "2");
  // Values and not Get, because Get shows just the first entry and would not reveal a second
  // Cookie header.
  EXPECT_EQ(req.headers.Values("Cookie"), (std::vector<std::string>{"a=1; b=2"}));
}

TEST(HttpTypesTest, NewRequestNamesTheBadUrl) {
  auto req = NewHttpRequest("GET", "https://a/\n");
  ASSERT_FALSE(req);
  // The cause after the colon is ParseUrl's own message; NewHttpRequest puts the URL in front of
  // it.
  EXPECT_EQ(req.error().errMessage, "parse \"https://a/\n\": net/url: invalid control character in URL");
  auto ok = NewHttpRequest("POST", "https://a.example/x?y=1", "body");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->LogUrl(), "https://a.example/x?y=1");
  ok->displayUrl = "https://a.example/x?y=****";
  EXPECT_EQ(ok->LogUrl(), "https://a.example/x?y=****");
}

}  // namespace
}  // namespace orvex::model
