#include "config/config_merge.h"

#include <map>
#include <string>

#include "config/config_json.h"
#include "util/dea.h"

namespace orvex::config {
namespace {

// Whether `a` and `b` seal stored values alike. An unset algorithm is the
// default one and only "false" stores values in plain text.
bool SameKeys(const configuration& a, const configuration& b) {
  return &util::GetDeaEncryptor(a.LocalDea) == &util::GetDeaEncryptor(b.LocalDea) && a.Crypter == b.Crypter &&
         a.Nonce == b.Nonce && (a.AuthEncrypt == "false") == (b.AuthEncrypt == "false") && a.CryptKey == b.CryptKey;
}

// Stored images of the profiles by name (the first of a name counts).
std::map<std::string, ojson> Images(const configuration& c) {
  std::map<std::string, ojson> out;
  for (const Profile& p : c.Profiles) out.emplace(p.ProfileName, ProfileToJson(p));
  return out;
}

const ojson* Find(const std::map<std::string, ojson>& images, const std::string& name) {
  auto it = images.find(name);
  return it == images.end() ? nullptr : &it->second;
}

// `now`'s member values, replaced by each member `mine` changed since `base`.
ojson MergeMembers(const ojson& mine, const ojson& base, const ojson& now) {
  ojson out = now;
  for (const auto& [key, value] : mine.items()) {
    if (!base.contains(key) || base[key] != value) out[key] = value;
  }
  for (const auto& [key, value] : base.items()) {
    if (!mine.contains(key)) out.erase(key);
  }
  return out;
}

common::Result<void> AddProfile(configuration& out, const ojson& image) {
  Profile p;
  if (auto r = ProfileFromJson(image, p); !r) return r;
  out.Profiles.push_back(std::move(p));
  return {};
}

// The profile list: `now`'s order, then what `mine` added in its order.
common::Result<void> MergeProfiles(const configuration& mine, const configuration& base, const configuration& now,
                                   configuration& out) {
  const auto mineImages = Images(mine), baseImages = Images(base), nowImages = Images(now);
  out.Profiles.clear();
  for (const Profile& p : now.Profiles) {
    const ojson* m = Find(mineImages, p.ProfileName);
    const ojson* b = Find(baseImages, p.ProfileName);
    if (!m && b) continue;  // removed by this run
    if (!m) {
      out.Profiles.push_back(p);
      continue;
    }
    if (auto r = AddProfile(out, b ? MergeMembers(*m, *b, nowImages.at(p.ProfileName)) : *m); !r) return r;
  }
  for (const Profile& p : mine.Profiles) {
    if (Find(nowImages, p.ProfileName)) continue;
    const ojson* b = Find(baseImages, p.ProfileName);
    if (b && *b == mineImages.at(p.ProfileName)) continue;  // removed meanwhile, left alone here
    if (out.getProfileIndex(p.ProfileName) >= 0) continue;   // a repeated name
    out.Profiles.push_back(p);
  }
  return {};
}

template <class T>
void Take(T configuration::*field, const configuration& mine, const configuration& base, const configuration& now,
          configuration& out) {
  out.*field = mine.*field != base.*field ? mine.*field : now.*field;
}

}  // namespace

common::Result<configuration> MergeConfiguration(const configuration& mine, const configuration* base,
                                                 const configuration& now) {
  const configuration empty;
  const configuration& b = base ? *base : empty;
  configuration out;
  const bool rekeyedHere = !SameKeys(mine, b), rekeyedThere = !SameKeys(now, b);
  const configuration& keys = rekeyedHere ? mine : now;
  out.Crypter = keys.Crypter;
  out.Nonce = keys.Nonce;
  if (rekeyedHere || rekeyedThere) {
    out.CryptKey = keys.CryptKey;
    out.LocalDea = keys.LocalDea;
    out.AuthEncrypt = keys.AuthEncrypt;
  } else {
    // Same keys, perhaps written differently (an unset value filled in).
    Take(&configuration::CryptKey, mine, b, now, out);
    Take(&configuration::LocalDea, mine, b, now, out);
    Take(&configuration::AuthEncrypt, mine, b, now, out);
  }
  Take(&configuration::Language, mine, b, now, out);
  Take(&configuration::Offline, mine, b, now, out);
  Take(&configuration::AgreePrivacy, mine, b, now, out);
  Take(&configuration::Warning, mine, b, now, out);
  Take(&configuration::CurrentProfile, mine, b, now, out);

  if (!rekeyedHere && !rekeyedThere) {
    // One set of keys: the stored forms compare and move as they are.
    if (auto r = MergeProfiles(mine, b, now, out); !r) return common::Fail(r.error());
    out.BindProfiles();
    return out;
  }
  // Keys differ: compare and merge the plain values, then seal them anew.
  configuration plainMine = mine, plainBase = b, plainNow = now;
  for (configuration* c : {&plainMine, &plainBase, &plainNow}) {
    if (auto r = c->decryptProfiles(); !r) return common::Fail(r.error());
  }
  if (auto r = MergeProfiles(plainMine, plainBase, plainNow, out); !r) return common::Fail(r.error());
  if (auto r = out.reEncryptProfiles(); !r) return common::Fail(r.error());
  return out;
}

}  // namespace orvex::config
