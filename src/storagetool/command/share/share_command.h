// The base of share-ls and share-cp: a recursive command with the access
// code, which turns an authorization code into its signed URL.
#pragma once

#include <string>
#include <vector>

#include "common/errors.h"
#include "storagetool/command/recursive_command.h"

namespace orvex::storagetool::command::share {

// The first value of query parameter `name` of `url`, unescaped; empty
// when the URL has none.
std::string queryValue(std::string_view url, std::string_view name);

// "The authorized prefix is [%s]" (or the line for an empty prefix), then
// an empty line.
void printAuthorizedPrefix(const std::string& prefix);

class ShareCommand : public RecursiveCommand {
 public:
  using RecursiveCommand::RecursiveCommand;

  // The per-run reset, then the option -ac.
  void init(FlagSet& flags);

  struct Access {
    std::string signedUrl;
    std::string authorizedPrefix;
  };
  // Parses the options behind the code, asks for a missing access code,
  // decodes the code and prints the authorized prefix. Errors: the
  // parser's, "Invalid args \"[...]\", please refer to help doc", the
  // prompt's, the decoder's.
  common::Result<Access> prepareAccessUrl(const std::string& code, const std::vector<std::string>& args);

  std::string accessCode;
};

}  // namespace orvex::storagetool::command::share
