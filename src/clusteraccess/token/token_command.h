// `orvex qke token`: prints the presigned cluster token inside an
// ExecCredential record, or alone with --token-only.
#pragma once

#include <memory>

#include "clusteraccess/cmdline/command.h"
#include "clusteraccess/token/exec_credential.h"
#include "clusteraccess/token/presigned_token.h"

namespace orvex::clusteraccess::token {

struct Options {
  TokenGenerateOptions Generate;
  std::string Region;
  bool TokenOnly = false;
};

// Validates ("ak is required", "sk is required", "region is required",
// "project-id is required", "cluster-id is required", then the region's
// form), fills the regional security-token endpoint when none is given and
// makes the token, valid for 840 seconds from the moment of signing.
common::Result<Token> GenerateToken(Options o);

// The "token" command with its flags bound to fresh options.
std::unique_ptr<cmdline::Command> Cmd();

}  // namespace orvex::clusteraccess::token
