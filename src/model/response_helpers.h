// Helpers every caller uses after an HTTP exchange: reading and checking a
// body, logging a response's request id, saving a download, and finding the
// error code in an error body.
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"
#include "model/http_types.h"

namespace orvex::model {

// The body of a response with a status from 200 to 399. Plain (untagged)
// errors: RESPONSE_EMPTY_ERROR (no response), API_INFO_RESPONSE_BODY_EMPTY_ERROR
// (no body, or zero bytes whatever the status), READ_RESPONSE_BODY_ERROR (the
// body was cut off), and for any other status "API response body: " followed
// by the body on one line (line breaks as blanks, trimmed), or, for an HTML
// body, "API response body is too long, Check the details in the log file."
// with the body written to the log. With `debug` the status of a failed
// response is traced. A failure also records the request id.
common::Result<std::string> GetResponseBody(const HttpResponse* resp, bool debug);
// GetResponseBody without recording the request id.
common::Result<std::string> checkResponseBody(const HttpResponse* resp, bool debug);

// Logs "URL: <url>, API response X-Request-Id is <id>, status code is <n>."
// (without the URL part when the request's URL is unknown), at information
// level for a status from 200 to 399, else at error level; with `debug` the
// id is traced too. Nothing without a response or an X-Request-Id. The URL
// is the request's LogUrl(), so secret values stay masked.
void RecordRequestId(const HttpResponse* resp, bool debug);

// Saves the body under the file name of its Content-Disposition header
// (DownloadRspFileToLocal); no name gives RESPONSE_FILE_NAME_UNKNOW_ERROR
// tagged [OPENAPI_ERROR].
common::Result<void> HandleFileResponse(const HttpResponse& resp);

// The cleaned file name of the first Content-Disposition value that holds
// "fileName=" (else "name=") exactly once with a non-empty text after it;
// "" when none does.
std::string getResponseFileName(const HttpHeaders& headers);
// Replaces \ / < : * ? > | by "_", strips enclosing back quotes, a single
// character's single quotes and double quotes, removes every double quote,
// and turns a leading "-" into "_".
std::string standardDownloadFileName(std::string_view name);

// The Content-Type holds "text/html" or "application/xhtml+xml".
bool isHtmlContentType(const HttpResponse& resp);

// The error code of an error body: the first non-empty code found under
// "error_code", "Code", "errorCode" or "errCode" (any case), unless a later
// code holds a "."; message members are not searched. "" when none or when
// the body is not JSON.
std::string GetErrInfo(std::string_view body);

}  // namespace orvex::model
