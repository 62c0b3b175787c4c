// A scripted HttpSender for tests: records each request and answers from a
// queue of replies or transport faults.
#pragma once

#include <algorithm>
#include <deque>
#include <mutex>
#include <optional>
#include <variant>

#include "vltclient/client.h"

namespace orvex::vltclient {

struct FakeReply {
  int status = 200;
  HeaderMap headers;
  std::string body;
  std::optional<Error> bodyFault;  // the read after `body` fails with it
};

// A reply body that breaks after its first bytes.
class BrokenBody : public BodyReader {
 public:
  BrokenBody(std::string head, Error fault) : head_(std::move(head)), fault_(std::move(fault)) {}
  Result<size_t> Read(char* buf, size_t n) override {
    // The fault comes only once head_ is used up, and again on every later read; an empty head_
    // fails at the first read.
    if (pos_ == head_.size()) return Fail(fault_);
    // With 10 bytes in head_ and n of 4, the reads give 4, 4 and 2 bytes, then the fault.
    size_t k = std::min(n, head_.size() - pos_);
    std::copy_n(head_.data() + pos_, k, buf);
    pos_ += k;
    return k;
  }

 private:
  std::string head_;
  Error fault_;
  size_t pos_ = 0;
};

// Push and PushFault share one queue, so answers leave in the order they were pushed, whichever
// kind they are.
class FakeSender : public HttpSender {
 public:
  struct Sent {
    HttpRequest request;  // body pointer cleared
    std::string body;     // what was read from the body
  };
  void Push(FakeReply r) { script_.emplace_back(std::move(r)); }
  void PushFault(Error e) { script_.emplace_back(std::move(e)); }

  Result<HttpReply> Send(const HttpRequest& request) override {
    Sent s{request, ""};
    if (request.body) {
      char buf[4096];
      // Ends at zero bytes or at a failed read; what came before stays in the record.
      while (auto n = request.body->Read(buf, sizeof buf)) {
        if (*n == 0) break;
        s.body.append(buf, *n);
      }
    }
    // The reader is drained and need not outlive this call, so the record keeps just the bytes
    // read.
    s.request.body = nullptr;
    // Recorded before the script is looked at, so a request answered by a fault or by an empty
    // script still shows up in sent.
    sent.push_back(std::move(s));
    if (script_.empty()) return Fail(Error::Transport("no scripted reply"));
    auto next = std::move(script_.front());
    script_.pop_front();
    if (auto* e = std::get_if<Error>(&next)) return Fail(*e);
    auto& r = std::get<FakeReply>(next);
    HttpReply reply;
    reply.statusCode = r.status;
    // 404 gives "404 Not Found"; a code that reason does not list, such as 418, gives "418
    // Status".
    reply.status = std::to_string(r.status) + " " + reason(r.status);
    reply.headers = r.headers;
    if (r.bodyFault) {
      reply.body = std::make_unique<BrokenBody>(r.body, *r.bodyFault);
    } else {
      reply.body = std::make_unique<StringReader>(r.body);
    }
    return reply;
  }

  std::vector<Sent> sent;

 private:
  static std::string reason(int s) {
    switch (s) {
      case 200: return "OK";
      case 301: return "Moved Permanently";
      case 302: return "Found";
      case 307: return "Temporary Redirect";
      case 403: return "Forbidden";
      case 404: return "Not Found";
      case 500: return "Internal Server Error";
      case 503: return "Service Unavailable";
    }
    return "Status";
  }
  std::deque<std::variant<FakeReply, Error>> script_;
};

}  // namespace orvex::vltclient
