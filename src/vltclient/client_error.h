// The one error value of the storage library. A failure is a caller mistake
// ("Bucket is empty"), a transport fault (no reply, or a cut or stalled one),
// or a service error: a reply with status 300 or above, carried as a VltError.
#pragma once

#include <expected>
#include <memory>
#include <string>
#include <utility>

namespace orvex::vltclient {

struct VltError;  // the service error record, defined with the reply parsing

enum class ErrorKind {
  Client,     // caller mistakes and local faults (files, bad input)
  Transport,  // no usable reply: connect, TLS, time-out, cut body
  Service,    // the service answered with status 300 or above
};

// How a transport fault happened, classified where libcurl reports it. Cut:
// the connection ended or broke inside a reply (before its headers were
// complete, or in a body shorter than it announced). TooLarge: the reply was
// refused for the memory it takes (it inflates past its bound, or memory ran
// out), which sending again would only repeat.
enum class TransportFault { None, Connect, Timeout, Tls, Cut, TooLarge, Other };

class Error {
 public:
  static Error Client(std::string message) { return Error(ErrorKind::Client, std::move(message)); }
  static Error Transport(std::string message, TransportFault fault = TransportFault::Other) {
    Error e(ErrorKind::Transport, std::move(message));
    e.fault_ = fault;
    return e;
  }
  // `text` is the service error's one-line form (VltError::Error()).
  static Error Service(std::shared_ptr<const VltError> service, std::string text) {
    Error e(ErrorKind::Service, std::move(text));
    e.service_ = std::move(service);
    return e;
  }

  ErrorKind Kind() const { return kind_; }
  TransportFault Fault() const { return fault_; }
  // The printable message.
  const std::string& Message() const { return message_; }
  // The service error of a Service failure, else null.
  const VltError* Service() const { return service_.get(); }

 private:
  Error(ErrorKind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

  ErrorKind kind_;
  TransportFault fault_ = TransportFault::None;
  std::string message_;
  std::shared_ptr<const VltError> service_;
};

template <class T = void>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> Fail(Error e) { return std::unexpected<Error>(std::move(e)); }
inline std::unexpected<Error> FailClient(std::string message) {
  return std::unexpected<Error>(Error::Client(std::move(message)));
}

}  // namespace orvex::vltclient
