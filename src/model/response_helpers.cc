/*
 * Turns a finished HTTP exchange into a body, a log line, a saved file or an error code.
 * checkResponseBody decides whether a body is usable, and GetResponseBody wraps it and records the
 * request id when that check fails. A download takes another path: getResponseFileName picks a
 * name from the headers, standardDownloadFileName cleans it, and HandleFileResponse passes it on
 * with the body. GetErrInfo works on the body text alone, parsing it and walking the tree with
 * collect. The functions share no state of their own.
 */
#include "model/response_helpers.h"

#include <new>
#include <sstream>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "common/console.h"
#include "common/messages.h"
#include "common/run_mode.h"
#include "common/text.h"
#include "model/number_text.h"
#include "util/files.h"
#include "util/json_indent.h"
#include "util/log.h"

namespace orvex::model {

namespace {

common::CliErrorType plain(std::string text) { return common::CliErrorType{std::move(text)}; }

std::string oneLine(std::string_view body) {
  std::string s(body);
  for (char& c : s) {
    if (c == '\n') c = ' ';
  }
  return std::string(common::TrimSpace(s));
}

bool nameIn(std::string_view name, std::initializer_list<std::string_view> names) {
  for (auto n : names) {
    if (common::EqualFold(name, n)) return true;
  }
  return false;
}

}  // namespace

// A substring search, so a value with parameters such as "text/html; charset=utf-8" matches too.
bool isHtmlContentType(const HttpResponse& resp) {
  std::string ct = resp.headers.Get("Content-Type");
  return ct.find("text/html") != std::string::npos || ct.find("application/xhtml+xml") != std::string::npos;
}

common::Result<std::string> checkResponseBody(const HttpResponse* resp, bool debug) {
  if (resp == nullptr) return common::Fail(plain(common::GetMessage("RESPONSE_EMPTY_ERROR")));
  if (!resp->body) return common::Fail(plain(common::GetMessage("API_INFO_RESPONSE_BODY_EMPTY_ERROR")));
  // Tested before emptiness and status: a body "partial" with bodyError "unexpected EOF" fails
  // even at status 200, and a read that broke off before the first byte is reported as a read
  // error, not as an empty body.
  if (!resp->bodyError.empty()) {
    return common::Fail(plain(common::GetMessageWithOneParam("READ_RESPONSE_BODY_ERROR", resp->bodyError)));
  }
  const std::string& body = *resp->body;
  if (body.empty()) return common::Fail(plain(common::GetMessage("API_INFO_RESPONSE_BODY_EMPTY_ERROR")));
  if (resp->statusCode >= 200 && resp->statusCode <= 399) return body;
  if (debug) common::CLIDebug(fmt::format("API response status code is {}.", resp->statusCode));
  std::string text = oneLine(body);
  // The caller gets a short fixed text for a page of markup, so the log line written here is where
  // the content itself can be found.
  if (isHtmlContentType(*resp)) {
    util::CliLogAt(util::kErrorLevel, "API response body: " + text);
    return common::Fail(plain("API response body is too long, Check the details in the log file."));
  }
  return common::Fail(plain("API response body: " + text));
}

common::Result<std::string> GetResponseBody(const HttpResponse* resp, bool debug) {
  auto body = checkResponseBody(resp, debug);
  // Runs on failure alone; a caller that wants the id of a successful response logged calls
  // RecordRequestId itself.
  if (!body) RecordRequestId(resp, debug);
  return body;
}

void RecordRequestId(const HttpResponse* resp, bool debug) {
  if (resp == nullptr || resp->headers.empty()) return;
  std::string id = resp->headers.Get("X-Request-Id");
  if (id.empty()) return;
  std::string line = fmt::format("API response X-Request-Id is {}, status code is {}.", id, resp->statusCode);
  if (debug) common::CLIDebug(fmt::format("API response X-Request-Id is {}.", id));
  std::string text = resp->requestUrl ? fmt::format("URL: {}, {}", *resp->requestUrl, line) : line;
  bool ok = resp->statusCode >= 200 && resp->statusCode <= 399;
  util::CliLogAt(ok ? util::kInfoLevel : util::kErrorLevel, text);
}

std::string standardDownloadFileName(std::string_view name) {
  std::string s(name);
  for (char& c : s) {
    if (std::string_view("\\/<:*?>|").find(c) != std::string_view::npos) c = '_';
  }
  // The second back quote must be the last character, so "`quoted`" loses its quotes while "`a`b`"
  // stays whole.
  if (s.size() >= 2 && s.front() == '`' && s.find('`', 1) == s.size() - 1) {
    s = s.substr(1, s.size() - 2);
  } else if (s.size() == 3 && s.front() == '\'' && s.back() == '\'') {
    s = s.substr(1, 1);
  } else if (s.size() >= 2 && s.front() == '"' && s.find('"', 1) == s.size() - 1) {
    s = s.substr(1, s.size() - 2);
  }
  std::erase(s, '"');
  // Comes after the quotes are gone, so a dash they were hiding is caught as well: "\"-a\""
  // becomes "-a" and then "_a".
  if (!s.empty() && s.front() == '-') s.front() = '_';
  return s;
}

std::string getResponseFileName(const HttpHeaders& headers) {
  if (headers.empty()) return {};
  for (const auto& value : headers.Values("Content-Disposition")) {
    // The search is case sensitive. In "filename=x" the first marker finds nothing and "name="
    // matches the tail of the word; in "fileName=x" the second marker cannot match.
    for (std::string_view marker : {"fileName=", "name="}) {
      auto first = value.find(marker);
      if (first == std::string::npos) continue;
      // Exactly two pieces: the marker occurs once and something follows it.
      if (value.find(marker, first + marker.size()) != std::string::npos) continue;
      std::string rest = value.substr(first + marker.size());
      if (rest.empty()) continue;
      // Ends the search even when cleaning leaves nothing: a value of two double quotes gives "",
      // and later header values are not tried.
      return standardDownloadFileName(rest);
    }
  }
  return {};
}

common::Result<void> HandleFileResponse(const HttpResponse& resp) {
  std::string name = getResponseFileName(resp.headers);
  if (name.empty()) {
    return common::Fail(common::OpenApiTagError(common::GetMessage("RESPONSE_FILE_NAME_UNKNOW_ERROR")));
  }
  // An absent body is treated as an empty stream.
  std::istringstream body(resp.body.value_or(std::string{}));
  return util::DownloadRspFileToLocal(name, body);
}

namespace {

using nlohmann::json;

// Numbers go through double and are written without an exponent, so 403 gives "403" and 1e21 gives
// "1000000000000000000000". An array counts by its first element if that is a string; other values
// give "".
std::string errCode(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return FormatFloatPlain(v.get<double>());
  if (v.is_array() && !v.empty() && v.front().is_string()) return v.front().get<std::string>();
  return {};
}

// Appends codes depth first. `obj` must be an object, since it.key() throws for other containers.
// nlohmann::json keeps members sorted by key, so the order of `codes` follows the key names and
// not the order in the text.
void collect(const json& obj, std::vector<std::string>& codes) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const std::string& name = it.key();
    if (nameIn(name, {"error_code", "Code", "errorCode", "errCode"})) {
      std::string code = errCode(*it);
      bool seen = false;
      for (const auto& c : codes) seen = seen || common::EqualFold(c, code);
      if (!seen) codes.push_back(code);
      // The value under a code name is not searched further, even if it is an object.
      continue;
    }
    if (nameIn(name, {"error_msg", "errMsg", "message", "errorMessage", "externalMessage", "error_message"})) {
      continue;
    }
    if (it->is_object()) {
      collect(*it, codes);
    } else if (it->is_array()) {
      // Objects directly inside the array are searched, arrays inside it are not:
      // [[{"code":"deep"}]] adds nothing.
      for (const auto& e : *it) {
        if (e.is_object()) collect(e, codes);
      }
    }
  }
}

}  // namespace

std::string GetErrInfo(std::string_view body) {
  std::string text = util::unicodeToChinese(body);
  // The codes are collected level by level, recursively.
  if (util::NestsDeeperThan(text, util::kMaxJsonNesting)) {
    common::CLIDebug("Failed to convert string to map. Cause: " + util::TooDeepMessage());
    return {};
  }
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {
    common::CLIDebug(std::string("Failed to convert string to map. Cause: ") + e.what());
    return {};
  } catch (const std::bad_alloc&) {
    // An error answer too large to read as a tree names no code to look up.
    common::CLIDebug("Failed to convert string to map. Cause: out of memory");
    return {};
  }
  std::vector<std::string> codes;
  if (doc.is_object()) {
    collect(doc, codes);
  } else if (doc.is_array()) {
    for (const auto& e : doc) {
      if (e.is_object()) collect(e, codes);
    }
  }
  // codes.size() stands for "no non-empty code" until the loop finds one.
  size_t first = codes.size();
  for (size_t i = 0; i < codes.size(); ++i) {
    if (!codes[i].empty()) {
      first = i;
      break;
    }
  }
  if (first == codes.size()) return {};
  // Codes "PLAIN" and "SVC.1" give first = 0, and the dotted one at index 1 wins. The search
  // starts after `first`, so of "A.1" and "B.2" the result is "B.2".
  for (size_t i = first + 1; i < codes.size(); ++i) {
    if (codes[i].find('.') != std::string::npos) return codes[i];
  }
  return codes[first];
}

}  // namespace orvex::model
