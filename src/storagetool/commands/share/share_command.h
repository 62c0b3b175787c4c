// The base of share-ls, share-cp and download: a transfer command with the
// access code, which turns an authorization code into its signed URL.
#pragma once

#include <string>
#include <vector>

#include "common/errors.h"
#include "storagetool/command/declaration.h"
#include "storagetool/command/parallel_context_command.h"
#include "vltclient/client.h"

namespace orvex::storagetool::commands::share {

// The first value of query parameter `name` of `url`, unescaped; empty
// when the URL has none.
std::string queryValue(std::string_view url, std::string_view name);

// "The authorized prefix is [%s]" (or the line for an empty prefix), then
// an empty line.
void printAuthorizedPrefix(const std::string& prefix);

// One page request of a signed listing: its size and whether it is the last
// one the caller wants.
struct PageRequest {
  int64_t size = 1000;
  bool last = false;
};
// The pages of a listing over a signed URL: `commonUrl` (constructCommonUrl
// and the listing parameters, each pair ending in "&"), then "marker=%s&"
// and "max-keys=%d". Goes on after each truncated page from its next
// marker, or its last entry when it names none; stops when a page is not truncated, is the last one asked for,
// gives no marker, or `onPage` answers false. Error: the failed request's,
// or a page that names a marker sent before.
std::optional<vltclient::Error> listOverSignedUrl(
    const std::string& commonUrl, const std::string& signedUrl, std::string marker,
    const std::function<PageRequest()>& next,
    const std::function<bool(const vltclient::ListObjectsOutput& page, bool last)>& onPage);

class ShareCommand : public command::ParallelContextCommand {
 public:
  using ParallelContextCommand::ParallelContextCommand;

  // Binds -ac and the options the parallel base reads (those a command
  // declares are parsed into its fields).
  void bindOptions(command::OptionValues& values);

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

}  // namespace orvex::storagetool::commands::share
