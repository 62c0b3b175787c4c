#include "config/config_json.h"
#include "config/configuration.h"

namespace orvex::config {

LoadedConfiguration::LoadedConfiguration(std::string text, std::string crypter, std::string nonce)
    : text_(std::move(text)), crypter_(std::move(crypter)), nonce_(std::move(nonce)) {}

LoadedConfiguration::LoadedConfiguration(const configuration& saved) : value_(std::make_unique<configuration>(saved)) {
  value_->Loaded.reset();
  std::call_once(decoded_, [] {});
}

LoadedConfiguration::~LoadedConfiguration() {
  ClearByteMemory(text_);
  ClearByteMemory(crypter_);
}

const configuration* LoadedConfiguration::get() const {
  std::call_once(decoded_, [this] {
    auto c = std::make_unique<configuration>();
    // The text decoded once when it was read; decoding is deterministic.
    if (!DecodeConfiguration(text_, *c)) return;
    c->BindProfiles();
    c->Crypter = crypter_;
    c->Nonce = nonce_;
    value_ = std::move(c);
  });
  return value_.get();
}

}  // namespace orvex::config
