/*
 * Checks which commands get the token hook and what the hook prints, with a hand-made response and
 * no network.
 */
#include "model/after_request.h"

#include <sstream>

#include <gtest/gtest.h>


namespace orvex::model {
namespace {

// The cases vary one condition at a time: letter case and a version suffix must not matter, while
// another operation, or a token operation under another service, must stay without a hook. One
// token name is the beginning of another, and both must match.
TEST(AfterRequestTest, OnlyTheTokenOperationsOfTheIdentityServicePrintHeaders) {
  struct Case {
    const char* service;
    const char* operation;
    bool hooked;
  } cases[] = {{"iam", "KeystoneCreateUserTokenByPassword", true},
               {"IAM", "keystonecreateagencytoken/v3", true},
               {"iam", "KeystoneCreateUserTokenByPasswordAndMFA", true},
               {"iam", "KeystoneListUsers", false},
               {"cmp", "KeystoneCreateAgencyToken", false}};
  for (const auto& c : cases) {
    Command cmd;
    cmd.Service = c.service;
    cmd.Operation = c.operation;
    SetServiceCustomOperation(cmd);
    EXPECT_EQ(static_cast<bool>(cmd.HandleAfterRequest), c.hooked) << c.service << " " << c.operation;
  }
}

TEST(AfterRequestTest, TokenResponsePrintsBodyAndHeadersTogether) {
  auto ctx = NewContext();
  std::ostringstream out;
  // Sends the output to a string instead of the console.
  ctx->Write = &out;
  HttpResponse resp;
  resp.headers.Add("X-Subject-Token", "tok123");
  IamPrintToken(R"({"token":{"expires_at":"x"}})", resp, *ctx);
  // A header with a single value is still printed as a list.
  EXPECT_EQ(out.str(),
            "{\n  \"response_body\": {\n    \"token\": {\n      \"expires_at\": \"x\"\n    }\n  },\n"
            "  \"response_header\": {\n    \"X-Subject-Token\": [\n      \"tok123\"\n    ]\n  }\n}\n");
}

}  // namespace
}  // namespace orvex::model
