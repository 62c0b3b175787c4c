// Whole-configuration re-encryption: algorithm change, plain-text switch,
// nonce renewal and the upgrade of the old file layout. Each works on the
// configuration in memory; a failure leaves the file as it was because the
// caller then does not save.
#include "common/console.h"
#include "common/messages.h"
#include "config/config_files.h"
#include "config/configuration.h"
#include "config/param_tables.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/random.h"

namespace orvex::config {

// --- one profile -------------------------------------------------------------

common::Result<void> Profile::decryptAuthParams() {
  // Works in two phases: each value is first read into a local, and the fields are replaced only
  // after the last read succeeded. An early return therefore leaves this profile entirely in its
  // stored form, though profiles handled before it by the caller may already be plain.
  auto keys = GetAKSKSecToken();
  if (!keys) {
    common::CLIDebug("Failed to get AK/SK when decrypt.");
    return common::Fail(keys.error());
  }
  auto token = GetToken();
  if (!token) {
    common::CLIDebug("Failed to get token when decrypt.");
    return common::Fail(common::UseTagError(token.error()));
  }
  std::optional<SecretBytes> access;
  std::optional<AkSkToken> sts;
  // The two optionals record which single-sign-on parts were present and read, so the write phase
  // can dereference SsoAuth without testing it again.
  if (SsoAuth) {
    if (SsoAuth->AccessTokenResult) {
      auto a = GetAccessToken();
      if (!a) {
        common::CLIDebug("Failed to get accessToken when decrypt.");
        return common::Fail(a.error());
      }
      access = std::move(*a);
    }
    if (SsoAuth->StsToken) {
      auto s = GetStsToken();
      if (!s) {
        common::CLIDebug("Failed to get stsToken when decrypt.");
        return common::Fail(s.error());
      }
      sts = std::move(*s);
    }
  }
  // Every value read back; only now replace the stored forms.
  AccessKeyId = keys->Ak.str();
  SecretAccessKey = keys->Sk.str();
  SecurityToken = keys->SecurityToken.str();
  XAuthToken = token->str();
  if (access) SsoAuth->AccessTokenResult->AccessToken = access->str();
  if (sts) {
    SsoAuth->StsToken->AccessKeyId = sts->Ak.str();
    SsoAuth->StsToken->SecretAccessKey = sts->Sk.str();
    SsoAuth->StsToken->SecurityToken = sts->SecurityToken.str();
  }
  return {};
}

// Expects decryptAuthParams to have run, or the fields to be plain already. The values are copied
// first because the setters write to the same fields. A failing setter leaves earlier fields
// stored anew and later ones plain, so the caller must not save after an error.
common::Result<void> Profile::reEncryptAuthParams() {
  // The fields hold plain values now; the setters store them afresh.
  const SecretBytes ak(AccessKeyId), sk(SecretAccessKey), tok(XAuthToken), sec(SecurityToken);
  if (auto r = SetAkAndSk("cli-access-key", "cli-secret-key", ak.view(), sk.view()); !r) return r;
  if (auto r = SetToken("cli-x-auth-token", tok.view()); !r) return r;
  if (auto r = SetSecToken("cli-security-token", sec.view()); !r) return r;
  if (SsoAuth) {
    if (SsoAuth->AccessTokenResult) {
      // Copied so that the setter does not read from the object it is about to replace.
      const config::AccessTokenResult plain = *SsoAuth->AccessTokenResult;
      if (auto r = SetAccessTokenResult(plain); !r) return r;
    }
    if (SsoAuth->StsToken) {
      const config::StsToken plain = *SsoAuth->StsToken;
      if (auto r = SetStsToken(plain.AccessKeyId, plain.SecretAccessKey, plain.ExpiresAt, plain.SecurityToken); !r) {
        return r;
      }
    }
  }
  return {};
}

common::Result<void> Profile::decryptCustoms() {
  if (!CustomParam) return {};
  for (auto& [name, cv] : *CustomParam) {
    // Values not marked as encrypted are already readable, and an empty one has nothing to open.
    // Unlike decryptAuthParams this writes in place: if the third entry fails, the first two are
    // already plain.
    if (!cv.IsEncrypted || cv.Value.empty()) continue;
    auto plain = decryptData(cv.Value);
    if (!plain) {
      return common::Fail(common::UseTagError(
          common::GetMessageWithTwoParam("CUSTOM_PARAM_PARSE_ERROR", name, plain.error().errMessage)));
    }
    cv.Value = plain->str();
  }
  return {};
}

common::Result<void> Profile::reEncryptCustoms() {
  if (!CustomParam) return {};
  for (auto& [name, cv] : *CustomParam) {
    // Decryption leaves IsEncrypted as it was, so the flag still tells which of the now plain
    // values have to be sealed.
    if (!cv.IsEncrypted) continue;
    auto text = SetEncryptCustomValue(name, cv.Value);
    if (!text) {
      return common::Fail(common::CliTagError(
          common::GetMessageWithTwoParam("CUSTOM_PARAM_PARSE_ERROR", name, text.error().errMessage)));
    }
    // The plain text is cleared before the assignment gives up its buffer.
    ClearByteMemory(cv.Value);
    cv.Value = std::move(*text);
  }
  return {};
}

namespace {

// The single-sign-on client secret is always stored encrypted, like an
// encrypted custom value, so a new work key or nonce must carry it over too.
// One that no longer opens is of no use to anyone (a login registers a new
// client then); it is dropped rather than sealed again as garbage.
void DecryptClientSecret(Profile& p) {
  if (!p.SsoAuth || !p.SsoAuth->ClientIdAndSecret) return;
  std::string& secret = p.SsoAuth->ClientIdAndSecret->ClientSecret;
  if (secret.empty()) return;
  auto plain = p.GetEncryptCustomValue(secret);
  if (!plain) {
    common::CLIDebug("Failed to get client secret when decrypt; the client registration is dropped.");
    // This destroys the string that `secret` refers to, so the function has to return without
    // touching it again.
    p.SsoAuth->ClientIdAndSecret.reset();
    return;
  }
  ClearByteMemory(secret);
  secret = plain->str();
}

common::Result<void> ReEncryptClientSecret(Profile& p) {
  // A registration dropped by DecryptClientSecret looks here like one that never existed, and the
  // profile is skipped.
  if (!p.SsoAuth || !p.SsoAuth->ClientIdAndSecret) return {};
  std::string& secret = p.SsoAuth->ClientIdAndSecret->ClientSecret;
  auto text = p.SetEncryptCustomValue("ClientSecret", secret);
  if (!text) return common::Fail(common::CliTagError(text.error()));
  ClearByteMemory(secret);
  secret = std::move(*text);
  return {};
}

}  // namespace

// --- the whole configuration ---------------------------------------------------

common::Result<void> configuration::decryptProfiles() {
  for (Profile& p : Profiles) {
    // A profile reaches key, nonce and algorithm through its configuration. After a copy of the
    // whole configuration it may still point at the source object, so it is bound again before
    // use.
    p.SetConfiguration(this);
    if (auto r = p.decryptAuthParams(); !r) return r;
    if (auto r = p.decryptCustoms(); !r) return r;
    DecryptClientSecret(p);
  }
  return {};
}

// Runs after decryptProfiles and after any change of key, nonce or algorithm, because it seals
// with whatever the configuration holds at that moment.
common::Result<void> configuration::reEncryptProfiles() {
  for (Profile& p : Profiles) {
    p.SetConfiguration(this);
    if (auto r = p.reEncryptAuthParams(); !r) return common::Fail(common::CliTagError(r.error()));
    if (auto r = p.reEncryptCustoms(); !r) return common::Fail(common::CliTagError(r.error()));
    if (auto r = ReEncryptClientSecret(p); !r) return r;
  }
  return {};
}

namespace {

common::CliErrorType UnsupportedDea() {
  return common::UseTagError(common::GetMessageWithTwoParam("CONFIG_ENUM_UNSUPPORT_ERROR", "cli-local-dea",
                                                            BracketJoined(util::GetDeaList())));
}

}  // namespace

common::Result<void> configuration::changeDea(std::string_view deaText) {
  auto dea = util::ParseDea(deaText);
  if (!dea) return common::Fail(UnsupportedDea());
  // Choosing the current algorithm keeps key and nonce; it is not a way to renew them.
  if (*dea == LocalDea) return {};
  return rebuildByDea(*dea);
}

common::Result<void> configuration::rebuildByDea(util::Dea dea) {
  // The order is essential: the old values open only under the old algorithm, key and nonce, which
  // the second step overwrites. Should that step fail, the profiles are left plain in memory.
  if (auto r = decryptProfiles(); !r) return r;
  if (auto r = changeKeyAndNonceByDea(dea); !r) return r;
  return reEncryptProfiles();
}

common::Result<void> configuration::changeKeyAndNonceByDea(util::Dea dea) {
  // Both values are generated before any member changes, so a failure cannot leave a new algorithm
  // beside an old key. The key length depends on the algorithm: 32 bytes for intl, 16 for gm.
  auto kn = util::CreateKeyAndNonceByDea(dea);
  if (!kn) {
    common::CLIDebug("Failed to generate key and nonce when changing configuration local dea.");
    return common::Fail(common::CliTagError(kn.error()));
  }
  LocalDea = dea;
  ClearByteMemory(Crypter);
  Crypter = std::move(kn->key);
  Nonce = std::move(kn->nonce);
  return {};
}

common::Result<void> configuration::rebuildByAuthEncrypt(std::string_view newValue) {
  if (AuthEncrypt == "false" && newValue == "true") {
    // The flag is set before the values are stored again, so that the setters already work under
    // the new setting. Key and nonce stay the same.
    AuthEncrypt = "true";
    for (Profile& p : Profiles) {
      p.SetConfiguration(this);
      if (auto r = p.reEncryptAuthParams(); !r) return common::Fail(common::CliTagError(r.error()));
    }
    return {};
  }
  if (AuthEncrypt == "true" && newValue == "false") {
    // Here the flag changes last, since the getters need it to still say "true" while they open
    // the stored values. Custom values and the client secret are not touched and stay encrypted.
    for (Profile& p : Profiles) {
      p.SetConfiguration(this);
      if (auto r = p.decryptAuthParams(); !r) return r;
    }
    AuthEncrypt = "false";
    return {};
  }
  // Reached when the setting does not change or either side is something other than "true" or
  // "false"; the stored values are left as they are.
  AuthEncrypt = std::string(newValue);
  return {};
}

common::Result<void> configuration::changeNonce() {
  // Generated before anything is decrypted, so a failure here leaves the configuration untouched.
  // The work key is kept; only the nonce changes.
  auto nonce = util::GenerateRandomData(static_cast<size_t>(util::GetDeaEncryptor(LocalDea).GetNonceLen()));
  if (!nonce) {
    common::CLIDebug("Failed to generate nonce when changing the nonce.");
    return common::Fail(common::CliTagError(common::GetMessageWithOneParam(
        "CONFIG_SAVE_FILE_ERROR", common::GetMessage("CONFIG_UPDATE_RETRY_ERROR"))));
  }
  if (auto r = decryptProfiles(); !r) return r;
  Nonce = std::move(*nonce);
  return reEncryptProfiles();
}

// Replaces each stored project ID by its plain text and stops at the first failure, by which time
// the IDs of earlier profiles are already plain.
common::Result<void> configuration::decryptProfileProjectId() {
  for (Profile& p : Profiles) {
    p.SetConfiguration(this);
    auto id = p.GetProjectId();
    if (!id) {
      p.ProjectId.clear();
      common::CLIDebug("Failed to obtain project ID. Cause: " + id.error().errMessage);
      return common::Fail(common::CliTagError(id.error()));
    }
    p.ProjectId = id->str();
  }
  return {};
}

common::Result<void> configuration::upgradeOldConf() {
  const std::string backup = util::JoinPath({util::ConfigDirPath, "config_bak.json"});
  // Exceeding the file size limit raises SIGXFSZ, which ends the process by default. The guard
  // lives to the end of the function, so it spans the copy, the save and the rename back.
  IgnoreFileSizeSignal guard;
  if (auto r = util::CopyFile(util::ConfigFilePath, backup); !r) {
    common::CLIDebug("Failed to copy file. Cause: " + r.error().errMessage);
    return common::Fail(common::UseTagError(common::GetMessageWithOneParam(
        "CONFIG_SAVE_FILE_ERROR", common::GetMessageWithThreeParam("RENAME_FILE_ERROR", util::ConfigFilePath,
                                                                   backup, r.error().errMessage))));
  }
  bool keepBackup = false;
  // The old layout's key lives on as the work key, so only the project IDs are decrypted here. The
  // clear() is needed because a moved-from string has no defined content.
  Crypter = std::move(CryptKey);
  CryptKey.clear();
  auto result = decryptProfileProjectId();
  if (result) {
    result = saveConfiguration(*this);
    if (!result) {
      // The key store belongs to the new layout, so after a failed save it is removed and the old
      // file is put back, letting a later run start from the old layout again.
      util::RemovePath({util::CipherFilePath, util::RootDirPath});
      // The backup is the only whole copy if it cannot be put back.
      keepBackup = !util::RenamePath(backup, util::ConfigFilePath);
    }
  }
  // If the project IDs failed, config.json was never rewritten and the copy is not needed; after a
  // good save it is out of date.
  if (!keepBackup) util::RemovePath({backup});
  return result;
}

}  // namespace orvex::config
