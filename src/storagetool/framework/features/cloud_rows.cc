/*
 * Builds a table of feature rows keyed by cloud type code and hands out pointers into it. The
 * table is made on the first CloudRow call and not changed afterwards, so a returned pointer stays
 * good while the program runs. Rows are sparse: FeatureConfigGlobal combines one with the
 * installed command names and fills in what the row leaves out.
 */
#include "storagetool/framework/features/cloud_rows.h"

#include <map>
#include <string>

namespace orvex::storagetool::framework::features {
namespace {

// Enabled false withdraws the whole command, so the entry carries no option list.
FeatureConfig Disabling(std::initializer_list<std::string_view> disabled = {}) {
  FeatureConfig c;
  for (std::string_view n : disabled) c.Features[std::string(n)] = Feature{false, std::nullopt};
  return c;
}

std::map<std::string, FeatureConfig, std::less<>> BuildRows() {
  std::map<std::string, FeatureConfig, std::less<>> rows;

  FeatureConfig osk;
  osk.Features["put-public-access-block"] =
      Feature{true, std::vector<std::string>{"put-bucket-access-lable-configuation"}};
  osk.GlobalFeatures["payer"] = {true, std::nullopt};
  osk.GlobalFeatures["refreshAKSK"] = {true, std::nullopt};
  osk.GlobalFeatures["useNewVersion"] = {true, std::nullopt};
  osk.GlobalFeatures["storageClass"] = {true, std::vector<std::string>{"standard", "warm", "cold", "deep-archive"}};
  // Has the same effect as leaving the name out, because FeatureConfigGlobal lists a missing
  // global feature as disabled.
  osk.GlobalFeatures["shareV1"] = {false, std::nullopt};
  rows["osk"] = osk;

  // Partner editions: fewer bucket commands and options, no requester pays.
  FeatureConfig partner = Disabling({"create-share", "share-ls", "share-cp", "mirror-back-to-source",
                                     "custom-domain", "put-public-access-block", "get-public-access-block",
                                     "delete-public-access-block", "get-bucket-policy-status",
                                     "get-bucket-public-status"});
  // These commands stay enabled and lose only the two listed options. None of them is in the
  // disabled list above, so no entry is overwritten.
  for (const char* cmd : {"mb", "ls", "cp", "sync", "mv"}) {
    partner.Features[cmd] = Feature{true, std::vector<std::string>{"fs", "az"}};
  }
  partner.GlobalFeatures["refreshAKSK"] = {true, std::nullopt};
  partner.GlobalFeatures["useNewVersion"] = {true, std::nullopt};
  for (const char* code : {"osk-partner-a", "osk-partner-b", "osk-partner-c"}) rows[code] = partner;

  FeatureConfig hosted = Disabling({"update"});
  hosted.GlobalFeatures["payer"] = {true, std::nullopt};
  hosted.GlobalFeatures["refreshAKSK"] = {false, std::nullopt};
  hosted.GlobalFeatures["useNewVersion"] = {true, std::nullopt};
  rows["osk-hosted"] = hosted;
  return rows;
}

}  // namespace

const FeatureConfig* CloudRow(std::string_view cloudType) {
  static const auto rows = BuildRows();
  // The transparent std::less<> lets find take the string_view without building a string. The
  // match is exact, so "OSK" does not find "osk".
  auto it = rows.find(cloudType);
  return it == rows.end() ? nullptr : &it->second;
}

}  // namespace orvex::storagetool::framework::features
