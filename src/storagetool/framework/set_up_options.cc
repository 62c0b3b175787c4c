#include "storagetool/framework/set_up_options.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/flag_set.h"
#include "storagetool/framework/i18n/error_texts.h"

namespace orvex::storagetool::framework {
namespace {

// One set-up option: its name, the label of its missing-value error and its
// field; the credentials only while refreshAKSK is on.
struct SetUpOption {
  std::string_view name, label;
  std::string SetUpArgs::*field;
  bool credential = false;
};

// `declared`: the ones the parser is told of; the words after the
// positional ones are searched for all of them.
std::vector<SetUpOption> Options(const SetUpNames& names, bool declared) {
  std::vector<SetUpOption> out = {{"config", "url", &SetUpArgs::config}};
  if (declared && !names.parsed) return out;
  out.insert(out.end(), {
                            {"i", "Access key", &SetUpArgs::ak, true},
                            {"k", "Secret key", &SetUpArgs::sk, true},
                            {names.token, "Security token", &SetUpArgs::token, true},
                            {names.endpoint, "Endpoint", &SetUpArgs::endpoint},
                            {"bucket-cname", "Bucket custom domain name", &SetUpArgs::bucketCname},
                            {"proxy-url", "Proxy URL", &SetUpArgs::proxyUrl},
                            {"no-proxy-url", "No Proxy URL", &SetUpArgs::noProxyUrl},
                        });
  return out;
}

// The value of `-name` among `words`: the next word unless it is an option,
// or the text after "-name=". Two dashes read as one, as while parsing.
common::Result<std::string> ValueAfterWords(const std::vector<std::string>& words, const SetUpOption& o) {
  const std::string option = fmt::format("-{}", o.name), prefix = option + "=";
  for (size_t i = 0; i < words.size(); ++i) {
    std::string_view word = common::TrimSpace(words[i]);
    if (word.starts_with("--") && word.size() > 2) word.remove_prefix(1);
    if (word == option) {
      if (i + 1 < words.size() && (words[i + 1].empty() || words[i + 1][0] != '-')) return words[i + 1];
      return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::ConfigNotSetCorrectly(o.label)));
    }
    if (word.starts_with(prefix)) return std::string(word.substr(prefix.size()));
  }
  return std::string();
}

}  // namespace

bool SetUpArgs::SameClient(const SetUpArgs& o) const {
  return ak == o.ak && sk == o.sk && token == o.token && endpoint == o.endpoint && bucketCname == o.bucketCname &&
         proxyUrl == o.proxyUrl && noProxyUrl == o.noProxyUrl;
}

void DeclareSetUpOptions(const SetUpNames& names, bool refreshAkSk, SetUpArgs& args, FlagSet& flags) {
  args = SetUpArgs{};
  for (const SetUpOption& o : Options(names, true)) {
    if (o.credential && !refreshAkSk) continue;
    flags.String(&(args.*o.field), o.name, "", "");
  }
}

common::Result<> ReadSetUpOptionsAfterWords(const SetUpNames& names, const std::vector<std::string>& words,
                                            SetUpArgs& args) {
  for (const SetUpOption& o : Options(names, false)) {
    std::string& field = args.*o.field;
    if (!field.empty()) continue;
    auto v = ValueAfterWords(words, o);
    if (!v) return common::Fail(v.error());
    field = *v;
  }
  return {};
}

}  // namespace orvex::storagetool::framework
