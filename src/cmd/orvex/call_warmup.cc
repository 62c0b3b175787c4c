#include "cmd/orvex/call_warmup.h"

#include <openssl/evp.h>

#include <algorithm>

#include "cli/bridges.h"
#include "common/run_mode.h"
#include "common/text.h"
#include "model/builtin_commands.h"
#include "util/curl_api.h"

namespace orvex::entry {

bool LooksLikeServiceCall(const std::vector<std::string>& args) {
  if (args.size() < 3 || args[1].empty() || args[1][0] == '-') return false;
  if (common::EqualFold(args[1], "vlt") || model::FindBuiltinCommand(common::ToLower(args[1]))) return false;
  const bool shell =
      std::any_of(args.begin(), args.end(), [](const std::string& w) { return common::EqualFold(w, "--interactive"); });
  return !shell && !cli::isQkeSupportCommand(args);
}

std::jthread StartCallWarmUp() {
  return std::jthread([] {
    (void)util::LoadCurl(nullptr);
    // The first digest of the process builds the algorithm table (a few
    // million instructions); the request's signature then finds it made.
    EVP_MD_free(EVP_MD_fetch(nullptr, "SHA256", nullptr));
  });
}

}  // namespace orvex::entry
