// Binding of a profile to its configuration and the accessors that store
// credential values encrypted under the configuration's work key.
#include "config/profile.h"

#include "common/console.h"
#include "common/messages.h"
#include "config/configuration.h"
#include "util/base64.h"
#include "util/log.h"

namespace orvex::config {

common::Result<SecretBytes> base64Decode(std::string_view text);  // config_store.cc

void Profile::SetConfiguration(configuration* conf) {
  config_ = conf;
  if (!ownConfig_ || ownConfig_.get() != conf) ownConfig_.reset();
}

common::Result<void> Profile::SetKeyAndNonceByDea(util::Dea dea, std::string_view authEncrypt) {
  auto kn = util::CreateKeyAndNonceByDea(dea);
  if (!kn) {
    common::CLIDebug("Failed to generate key and nonce when creating template configuration.");
    return common::Fail(common::CliTagError(kn.error()));
  }
  auto own = std::make_shared<configuration>();
  own->LocalDea = dea;
  own->Crypter = std::move(kn->key);
  own->Nonce = std::move(kn->nonce);
  own->AuthEncrypt = std::string(authEncrypt);
  ownConfig_ = std::move(own);
  config_ = ownConfig_.get();
  return {};
}

bool Profile::plainStorage() const { return config_ && config_->AuthEncrypt == "false"; }

namespace {

// The key material of an unbound profile: nothing decrypts under it.
const configuration& KeyMaterial(const configuration* c) {
  static const configuration empty;
  return c ? *c : empty;
}

}  // namespace

common::Result<std::string> Profile::storeValue(std::string_view plain, std::string_view what) const {
  if (plainStorage()) return std::string(plain);
  const configuration& c = KeyMaterial(config_);
  auto sealed = util::GetDeaEncryptor(c.LocalDea).Encrypt(plain, c.Crypter, c.Nonce);
  if (!sealed) {
    common::DebugAndLog(std::string("Failed to encrypt ") + std::string(what) + ". Cause: " + sealed.error().errMessage);
    return common::Fail(sealed.error());
  }
  std::string text = util::Base64Encode(*sealed);
  ClearByteMemory(*sealed);
  return text;
}

common::Result<SecretBytes> Profile::readValue(const std::string& stored) const {
  if (stored.empty()) return SecretBytes();
  if (plainStorage()) return SecretBytes(stored);
  return decryptData(stored);
}

common::Result<SecretBytes> Profile::decryptData(std::string_view stored) const {
  auto raw = base64Decode(stored);
  if (!raw) return common::Fail(raw.error());
  const configuration& c = KeyMaterial(config_);
  auto plain = util::GetDeaEncryptor(c.LocalDea).Decrypt(raw->view(), c.Crypter, c.Nonce);
  if (!plain) return common::Fail(plain.error());
  return SecretBytes(std::move(*plain));
}

namespace {

common::CliErrorType SetContentError(std::string_view name) {
  return common::CliTagError(common::GetMessageWithOneParam("SET_CONFIGURE_CONTENT_PARAM_ERROR", name));
}

}  // namespace

common::Result<void> Profile::setAK(std::string_view name, std::string_view ak) {
  if (ak.empty()) return {};
  auto v = storeValue(ak, "AK");
  if (!v) return common::Fail(SetContentError(name));
  AccessKeyId = std::move(*v);
  return {};
}

common::Result<void> Profile::setSK(std::string_view name, std::string_view sk) {
  if (sk.empty()) return {};
  auto v = storeValue(sk, "SK");
  if (!v) return common::Fail(SetContentError(name));
  SecretAccessKey = std::move(*v);
  return {};
}

common::Result<void> Profile::SetAkAndSk(std::string_view akName, std::string_view skName, std::string_view ak,
                                         std::string_view sk) {
  if (auto r = setAK(akName, ak); !r) return r;
  return setSK(skName, sk);
}

common::Result<void> Profile::SetSecToken(std::string_view name, std::string_view token) {
  if (token.empty()) {
    SecurityToken.clear();
    return {};
  }
  auto v = storeValue(token, "security token");
  if (!v) return common::Fail(SetContentError(name));
  SecurityToken = std::move(*v);
  return {};
}

common::Result<void> Profile::SetToken(std::string_view name, std::string_view token) {
  if (token.empty()) return {};
  auto v = storeValue(token, "token");
  if (!v) return common::Fail(SetContentError(name));
  XAuthToken = std::move(*v);
  return {};
}

common::Result<SecretBytes> Profile::getAK() const { return readValue(AccessKeyId); }
common::Result<SecretBytes> Profile::getSK() const { return readValue(SecretAccessKey); }
common::Result<SecretBytes> Profile::getSecToken() const { return readValue(SecurityToken); }
common::Result<SecretBytes> Profile::GetToken() const { return readValue(XAuthToken); }

namespace {

common::CliErrorType InvalidValue(std::string_view param, const common::CliErrorType& cause) {
  return common::UseTagError(common::GetMessageWithTwoParam("INVALID_PROFILE_VALUE_ERROR", param, cause.errMessage));
}

}  // namespace

common::Result<AkSkToken> Profile::GetAKSKSecToken() const {
  AkSkToken out;
  auto ak = getAK();
  if (!ak) return common::Fail(InvalidValue("cli-access-key", ak.error()));
  out.Ak = std::move(*ak);
  auto sk = getSK();
  if (!sk) return common::Fail(InvalidValue("cli-secret-key", sk.error()));
  out.Sk = std::move(*sk);
  auto tok = getSecToken();
  if (!tok) return common::Fail(InvalidValue("cli-security-token", tok.error()));
  out.SecurityToken = std::move(*tok);
  return out;
}

common::Result<SecretBytes> Profile::GetProjectId() const {
  if (ProjectId.empty()) return SecretBytes();
  return decryptData(ProjectId);
}

common::Result<void> Profile::checkOldAkSk(std::string_view newAk, std::string_view newSk) const {
  if (AccessKeyId.empty()) return {};
  auto old = GetAKSKSecToken();
  if (!old) return common::Fail(old.error());
  if (old->Ak.view() == newAk && old->Sk.view() == newSk) return {};
  const std::string masked = common::AnonymizePartial(old->Ak.view());
  old->Ak.Clear();
  old->Sk.Clear();
  common::Warnln(common::GetMessageWithOneParam("AKSK_OVERWRITE_TIPS", masked));
  return {};
}

common::Result<std::string> Profile::SetEncryptCustomValue(std::string_view name, std::string_view plain) const {
  if (plain.empty()) return std::string();
  const configuration& c = KeyMaterial(config_);
  auto sealed = util::GetDeaEncryptor(c.LocalDea).Encrypt(plain, c.Crypter, c.Nonce);
  if (!sealed) {
    common::CLIDebug("Failed to encrypt the custom parameter.");
    util::CliLogError("Failed to encrypt custom parameter. Cause: " + sealed.error().errMessage);
    return common::Fail(common::CliErrorType{common::GetMessageWithOneParam("SET_CONFIGURE_CONTENT_PARAM_ERROR", name)});
  }
  std::string text = util::Base64Encode(*sealed);
  ClearByteMemory(*sealed);
  return text;
}

common::Result<SecretBytes> Profile::GetEncryptCustomValue(std::string_view stored) const {
  if (stored.empty()) return SecretBytes();
  return decryptData(stored);
}

}  // namespace orvex::config
