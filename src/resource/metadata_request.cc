/*
 * Sends a metadata GET, repeats it once after a 429 and hands the last answer to GetResponseBody;
 * the smaller helpers build error texts and the name pieces that the list readers put into
 * addresses. The wait between the two sends goes through one function pointer shared by the whole
 * process, so replacing it affects every later request.
 */
#include "resource/metadata_request.h"

#include <algorithm>
#include <thread>

#include "common/console.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "common/text.h"
#include "model/response_helpers.h"
#include "model/send_request.h"
#include "util/json_helpers.h"

namespace orvex::resource {

namespace {

void realPause(std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }
MetadataPauseFn pause = &realPause;

}  // namespace

void SetMetadataPause(MetadataPauseFn fn) { pause = fn ? fn : &realPause; }

common::Result<std::string> sendRequestAndParseForMetaData(const std::string& address) {
  auto req = model::NewHttpRequest("GET", address);
  if (!req) return common::Fail(common::CliTagError(req.error()));
  req->headers.Set("X-language", common::DocLanguage);
  // SendRequest adds its User-Agent to the request it is given: each attempt
  // sends its own copy so that the repeat carries the header once.
  model::HttpRequest first = *req;
  auto resp = model::SendRequest(first, 0, false);
  if (!resp) return common::Fail(resp.error());
  // Only 429 leads to a repeat. The second answer replaces the first whatever its status, so a
  // second 429 goes straight on to GetResponseBody.
  if (resp->statusCode == 429) {
    common::CLIDebug(common::Sprintf("API response status code is %v. Please wait a few seconds…", resp->statusCode));
    pause(std::chrono::seconds(5));
    model::HttpRequest again = *req;
    resp = model::SendRequest(again, 0, false);
    if (!resp) return common::Fail(resp.error());
  }
  return model::GetResponseBody(&*resp, true);
}

common::CliErrorType WrapInMessage(std::string_view key, const common::CliErrorType& cause) {
  return common::CliErrorType{common::GetMessageWithOneParam(key, cause.errMessage), cause.errTag};
}

std::string_view LanguageWord() { return common::DocLanguage == "en-us" ? "en" : "cn"; }

std::string OriginServiceDir(std::string_view service) {
  return "template/" + util::escape(common::ToLower(service)) + "/";
}

}  // namespace orvex::resource
