#include "storagetool/framework/object_helpers.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "common/text.h"
#include "storagetool/assist/console_input.h"
#include "storagetool/assist/paths.h"
#include "storagetool/assist/times.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/tool_log.h"

namespace orvex::storagetool::framework {

std::string QueryEscape(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += char(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += fmt::format("%{:02X}", c);
    }
  }
  return out;
}

std::string QueryUnescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && common::HexDigitValue(s[i + 1]) >= 0 &&
               common::HexDigitValue(s[i + 2]) >= 0) {
      out += char(common::HexDigitValue(s[i + 1]) * 16 + common::HexDigitValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

vltclient::Result<MetaContext> getObjectMetadataByClient(const std::string& bucket, const std::string& key,
                                                         const std::string& versionId, vltclient::VltClient& client,
                                                         const std::string& payer, const vltclient::SseHeader& sse) {
  vltclient::GetObjectMetadataInput input;
  input.Bucket = bucket;
  input.Key = key;
  input.VersionId = versionId;
  input.SseHeader = sse;
  auto out = client.GetObjectMetadata(&input, {vltclient::WithReqPaymentHeader(payer)});
  if (!out) return vltclient::Fail(out.error());
  return metaContextOf(*out);
}

common::CliErrorType VerifyError(VerifyKind kind, std::string_view detail) {
  const char* name = kind == VerifyKind::Length ? "VerifyLengthError" : kind == VerifyKind::Md5 ? "VerifyMd5Error"
                                                                                                : "VerifyEtagError";
  return common::CliErrorType{fmt::format("{}, detail:{}", name, detail)};
}

common::Result<> checkFile(std::string_view pathIn) {
  const std::string path(pathIn);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    doLog(Level::ERROR, fmt::format("stat file failed, error [{}]", std::strerror(errno)));
    return common::Fail(common::CliErrorType{fmt::format("stat file [{}] failed", path)});
  }
  std::string fault;
  if (S_ISDIR(st.st_mode)) fault = fmt::format("{} is a directory, localFile must be a exist file", path);
  else if (st.st_size == 0) fault = fmt::format("{} is a empty file", path);
  if (fault.empty()) return {};
  doLog(Level::ERROR, fault);
  return common::Fail(common::CliErrorType{fault});
}

common::Result<std::string> md5File(std::string_view path) {
  doLog(Level::INFO, fmt::format("Start to calculate md5 for [{}]", path));
  const auto start = std::chrono::steady_clock::now();
  auto sum = assist::Md5File(path);
  const auto cost =
      assist::MillisSince(start);
  doLog(Level::INFO, fmt::format("End to calculate md5 for [{}], cost [{}] ms", path, cost));
  return sum;
}

std::string marshalAndIndentJson(const nlohmann::json& value) { return value.dump(4); }

std::vector<std::string> constructCommonUrl(std::string_view url, std::string_view key) {
  const size_t schemeEnd = url.find("://");
  const std::string_view scheme = schemeEnd == std::string_view::npos ? "" : url.substr(0, schemeEnd);
  std::string_view rest = schemeEnd == std::string_view::npos ? url : url.substr(schemeEnd + 3);
  const size_t q = rest.find('?');
  const std::string_view query = q == std::string_view::npos ? "" : rest.substr(q + 1);
  rest = rest.substr(0, q);
  const size_t slash = rest.find('/');
  const std::string_view host = rest.substr(0, slash);
  const std::string_view path = slash == std::string_view::npos ? "" : rest.substr(slash);
  std::map<std::string, std::string> params;
  for (std::string_view pair : common::Split(query, '&')) {
    if (pair.empty()) continue;
    const size_t eq = pair.find('=');
    const std::string name = QueryUnescape(pair.substr(0, eq));
    if (!params.contains(name)) params[name] = eq == std::string_view::npos ? "" : QueryUnescape(pair.substr(eq + 1));
  }
  auto value = [&](const std::string& n) { return params.contains(n) ? QueryEscape(params[n]) : std::string(); };
  std::vector<std::string> pieces = {std::string(scheme), "://", std::string(host)};
  pieces.push_back(path.empty() || path == "/" ? fmt::format("/{}?", QueryEscape(key))
                                               : fmt::format("{}/{}?", path, QueryEscape(key)));
  const std::string keyName = params.contains("AWSAccessKeyId") ? "AWSAccessKeyId" : "AccessKeyId";
  pieces.push_back(fmt::format("{}={}&", keyName, value(keyName)));
  if (params.contains("x-vlt-security-token")) {
    pieces.push_back(fmt::format("x-vlt-security-token={}&", value("x-vlt-security-token")));
  } else if (params.contains("x-amz-security-token")) {
    pieces.push_back(fmt::format("x-amz-security-token={}&", value("x-amz-security-token")));
  }
  pieces.push_back(fmt::format("Policy={}&", value("Policy")));
  pieces.push_back(fmt::format("Signature={}&", value("Signature")));
  return pieces;
}


bool rewriteFileConfirm(Console& console, std::string_view path) {
  console.line(fmt::format("output file already exist, are you sure overwrite \"{}\"(y or N)? ", path));
  auto line = console.readLine(false);
  if (!line) return false;
  const std::string word = common::ToLower(common::TrimSpace(*line));
  return word == "y" || word == "yes";
}

}  // namespace orvex::storagetool::framework
