// Turning an HTTP reply into an output record or a service error.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "vltclient/body_reader.h"
#include "vltclient/client_error.h"
#include "vltclient/error_vlt.h"
#include "vltclient/model_base.h"
#include "vltclient/transport.h"

namespace orvex::vltclient {

// Reply headers with names lower-cased and "x-amz-" / "x-vlt-" removed
// (in the S3 dialect a name ending in "x-vlt-expires" is kept whole);
// headers without a value are left out.
HeaderMap cleanHeaderPrefix(const HeaderMap& headers, bool isVlt);
// The same, taking the entries of `headers` (left empty) instead of copying them.
HeaderMap cleanHeaderPrefix(HeaderMap&& headers, bool isVlt);

// Reads the body of `reply` into its wholeBody and closes it; a body beyond
// 16 MiB is refused. Error: the read's (the transport's for a cut body).
Result<void> ReadReplyWhole(HttpReply& reply);

// Whether a failed read of a reply body is the connection's fault (cut,
// broken or stalled), so that the request may be sent again.
bool IsCutReplyBody(const Error& error);

// Fills `out` from a reply below 300: status, cleaned headers, request id and
// the decoded body (XML, or JSON when `isXml` is off; a raw-body record takes
// the text unparsed); the reply's headers move into it. A record that takes the body as a stream gets it
// unread; otherwise the body (or the wholeBody read before) is read whole and closed. Returns the read or
// decoding error, after filling the head; a body beyond 16 MiB is refused. A copy reply that is an error
// document instead returns that service error.
Result<void> ParseResponseToBaseModel(HttpReply& reply, BaseModel& out, bool isXml, bool isVlt);

// Fills the head of `out` (moving the reply's headers there) and hands it the
// unread body of an upload callback.
// Fails with "Failed to set CallbackBody with resp's body." for records without one.
Result<void> ParseCallbackResponseToBaseModel(HttpReply& reply, BaseModel& out, bool isVlt);

// The service error of a reply with status 300 or above: the body's "Error"
// document (JSON when the content type is exactly "application/json"), the
// status line, and the "error-code", "error-message" and
// "x-reserved-indicator" headers, which win over the body. Never fails.
VltError ParseResponseToVltError(HttpReply& reply, bool isVlt);

// A service error from an error document held in `body`, or a client error
// "request failed, raw body: %q" over at most 1000 bytes when it is none.
Error ParseErrorBodyToVltError(std::string_view body, const HttpReply& reply, bool isXml, bool isVlt);

}  // namespace orvex::vltclient
