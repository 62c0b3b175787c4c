// The options every storage command takes for its run's set-up: another
// configuration file, and (while refreshAKSK is on) credentials, endpoint,
// proxy and custom domain for this run only. Declared once, parsed into one
// value; never on a page of their own (the credentials entry shows them).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "storagetool/framework/typed_args.h"

namespace orvex::storagetool::framework {

class FlagSet;

// How a command names them: the set-up options are the same for all but
// these two names, and the config command, which parses its own.
struct SetUpNames {
  bool parsed = true;  // false: only -config
  std::string_view token = "t";
  std::string_view endpoint = "e";
};

// The values of one command line.
struct SetUpArgs {
  std::string config, ak, sk, token, endpoint, bucketCname, proxyUrl, noProxyUrl;
  // The values the client is built with (all but -config).
  bool SameClient(const SetUpArgs& o) const;
};

// Declares the set-up options of `names` into `args`: -config always, the
// rest unless `names.parsed` is false, the credentials only while
// `refreshAkSk`.
void DeclareSetUpOptions(const SetUpNames& names, bool refreshAkSk, SetUpArgs& args, FlagSet& flags);

// The options that stand after the positional words, where the parser
// stopped: "-name value" or "-name=value", each unless already given, all
// of them whatever `names.parsed`. Error: an InvalidArgsError carrying
// "Error: The config %s is not set correctly!" when an option has no value.
common::Result<> ReadSetUpOptionsAfterWords(const SetUpNames& names, const std::vector<std::string>& words,
                                            SetUpArgs& args);

}  // namespace orvex::storagetool::framework
