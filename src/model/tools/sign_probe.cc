// Test tool: builds one request from its command line, attaches credentials
// with GetCred and sends it with SendRequest, then prints the outcome as one
// JSON line ({"status":..,"headers":[..],"body":".."} or {"error":".."}).
// The end-to-end tests use it to check signatures and transport behaviour
// against the loopback stand-in.
//
//   sign_probe --url=URL [--method=GET] [--header=Name:Value ...]
//              [--body=TEXT | --body-file=PATH] [--mode=AKSK|DerivedAkSk|token|none]
//              [--ak=AK --sk=SK [--security-token=T]] [--token=T] [--region=R]
//              [--retries=N] [--report] [--read-timeout=S] [--connect-timeout=S]
//              [--skip-verify] [--debug]
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/run_flags.h"
#include "config/profile.h"
#include "config/request_timeouts.h"
#include "model/cred_attach.h"
#include "model/http_client.h"
#include "model/send_request.h"

namespace {

using orvex::model::HttpRequest;

int fail(const std::string& text) {
  std::cout << nlohmann::json{{"error", text}}.dump() << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string method = "GET", url, body, mode = "AKSK", ak, sk, secToken, token, region = "r1";
  std::vector<std::pair<std::string, std::string>> headers;
  int retries = 0;
  bool report = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto eq = arg.find('=');
    std::string key = arg.substr(0, eq), value = eq == std::string::npos ? "" : arg.substr(eq + 1);
    if (key == "--method") method = value;
    else if (key == "--url") url = value;
    else if (key == "--header") {
      auto colon = value.find(':');
      if (colon == std::string::npos) return fail("bad --header " + value);
      headers.emplace_back(value.substr(0, colon), value.substr(colon + 1));
    } else if (key == "--body") body = value;
    else if (key == "--body-file") {
      std::ifstream in(value, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      body = ss.str();
    } else if (key == "--mode") mode = value;
    else if (key == "--ak") ak = value;
    else if (key == "--sk") sk = value;
    else if (key == "--security-token") secToken = value;
    else if (key == "--token") token = value;
    else if (key == "--region") region = value;
    else if (key == "--retries") retries = std::stoi(value);
    else if (key == "--report") report = true;
    else if (key == "--read-timeout") orvex::config::requestTimeouts().readTimeoutSeconds = std::stod(value);
    else if (key == "--connect-timeout") orvex::config::requestTimeouts().connectTimeoutSeconds = std::stod(value);
    else if (key == "--skip-verify") orvex::model::SkipSecureVerifyDecision = true;
    else if (key == "--debug") orvex::common::DebugFlag = true;
    else return fail("unknown option " + arg);
  }

  auto req = orvex::model::NewHttpRequest(method, url, body);
  if (!req) return fail(req.error().GetErrorMessage());
  for (auto& [name, value] : headers) req->headers.Add(name, value);

  if (mode != "none") {
    orvex::config::Profile profile("probe");
    if (auto r = profile.SetKeyAndNonceByDea(orvex::util::Dea::Intl, "false"); !r) {
      return fail(r.error().GetErrorMessage());
    }
    if (!ak.empty() || !sk.empty()) (void)profile.SetAkAndSk("cli-access-key", "cli-secret-key", ak, sk);
    if (!secToken.empty()) (void)profile.SetSecToken("cli-security-token", secToken);
    if (!token.empty()) (void)profile.SetToken("cli-x-auth-token", token);
    profile.Region = region;
    if (auto r = orvex::model::GetCred(*req, profile, mode); !r) return fail(r.error().GetErrorMessage());
  }

  auto resp = orvex::model::SendRequest(*req, retries, report);
  if (!resp) return fail(resp.error().GetErrorMessage());
  nlohmann::json out{{"status", resp->statusCode}, {"statusLine", resp->status}};
  nlohmann::json hs = nlohmann::json::array();
  for (const auto& h : resp->headers.Entries()) hs.push_back({h.name, h.value});
  out["headers"] = hs;
  out["body"] = resp->body.value_or("");
  out["bodyError"] = resp->bodyError;
  std::cout << out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  return 0;
}
