/*
 * Checks the version support functions against tables of JSON literals, one table for each of
 * feature names, network mode limits and image validation. The network mode cases run twice,
 * directly through checkOSNetworkLimit and through Support, so the dispatch by feature name is
 * held to the same answers.
 */
#include "clusteraccess/clusterapi/version_info.h"

#include <gtest/gtest.h>

namespace orvex::clusteraccess::clusterapi {
namespace {

using nlohmann::json;

TEST(VersionSupportTest, Features) {
  // The "password" rows change one condition at a time: it needs both the cloud-init flag and the
  // exact lower-case text "true". The last row shows that an unknown feature is refused even with
  // the flag set.
  struct Case {
    std::string version, feature;
    bool want;
  } cases[] = {
      {R"({"supportCloudInit":true,"extendParam":{"nodePassword":"true"}})", "password", true},
      {R"({"supportCloudInit":true,"extendParam":{"nodePassword":"TRUE"}})", "password", false},
      {R"({"supportCloudInit":false,"extendParam":{"nodePassword":"true"}})", "password", false},
      {R"({"supportCloudInit":true})", "cloud-init", true},
      {R"({"extendParam":{"masterCloudInit":"true"}})", "master-cloud-init", true},
      {R"({"supportCloudInit":true})", "other", false},
  };
  for (const Case& c : cases) {
    // The record must be a named, mutable object because Support may write to it.
    json v = json::parse(c.version);
    EXPECT_EQ(Support(v, c.feature, json::object()), c.want) << c.version << " " << c.feature;
    // Holds for each row, including those whose JSON has no "extendParam", since Support adds it
    // before looking at the feature.
    EXPECT_TRUE(v["extendParam"].is_object());
  }
  // A default-constructed json is null, which Support refuses before it would insert anything.
  json none;
  EXPECT_FALSE(Support(none, "cloud-init", json::object()));
}

TEST(VersionSupportTest, NetworkModeLimit) {
  // Two entries share system "linux" version "1" on purpose: the second would admit "vpc", yet the
  // first match decides and its list holds " vpc" with a space. The entry for version "2" has no
  // labels and therefore no limit.
  const json version = json::parse(R"({"supportInfo":[
      {"osType":"linux","osVersion":"1","labels":{"networkMode.limit":"overlay, vpc"}},
      {"osType":"linux","osVersion":"1","labels":{"networkMode.limit":"vpc"}},
      {"osType":"linux","osVersion":"2"}]})");
  // The second row leaves out "isQRNNode" and the last gives it as a text; both are refused
  // although the rest of the second row would be admitted with a false.
  struct Case {
    std::string params;
    bool want;
  } cases[] = {
      {R"({"isQRNNode":true})", true},
      {R"({"osType":"linux","osVer":"1","networkMode":"overlay"})", false},
      {R"({"isQRNNode":false,"osType":"linux","osVer":"1","networkMode":"overlay"})", true},
      {R"({"isQRNNode":false,"osType":"linux","osVer":"1","networkMode":"vpc"})", false},
      {R"({"isQRNNode":false,"osType":"linux","osVer":"1","networkMode":" vpc"})", true},
      {R"({"isQRNNode":false,"osType":"linux","osVer":"2","networkMode":"any"})", true},
      {R"({"isQRNNode":false,"osType":"linux","osVer":"3","networkMode":"any"})", false},
      {R"({"isQRNNode":false,"osType":"linux","osVer":"1","networkMode":""})", false},
      {R"({"isQRNNode":"false","osType":"linux","osVer":"1","networkMode":"vpc"})", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(checkOSNetworkLimit(version, json::parse(c.params)), c.want) << c.params;
    // Each case works on its own copy, as Support takes a non-const reference and adds
    // "extendParam" to it.
    json v = version;
    EXPECT_EQ(Support(v, "os-support-networkMode", json::parse(c.params)), c.want) << c.params;
  }
}

TEST(VersionValidateTest, Images) {
  // The rows without "masterId" separate the arm64 path: {} as "extendParam" passes with an
  // "arm64NodeID", an empty "arm64MasterID" does not, and no "extendParam" fails even with an x86
  // node image. The last two rows fail in the entry itself, by a false "supportAutoCreate" and a
  // missing "osVersion".
  struct Case {
    std::string version;
    bool want;
  } cases[] = {
      {R"({"version":"v1","masterId":"m","supportInfo":[{"supportAutoCreate":true,"osVersion":"1","nodeID":"n"}]})", true},
      {R"({"version":"v1","masterId":"m","supportInfo":[{"supportAutoCreate":true,"osVersion":"1","turboNodeID":"t"}]})", true},
      {R"({"version":"","masterId":"m","supportInfo":[{"supportAutoCreate":true,"osVersion":"1","nodeID":"n"}]})", false},
      {R"({"version":"v1","supportInfo":[{"supportAutoCreate":true,"osVersion":"1","nodeID":"n"}]})", false},
      {R"({"version":"v1","extendParam":{},"supportInfo":[{"supportAutoCreate":true,"osVersion":"1","arm64NodeID":"a"}]})", true},
      {R"({"version":"v1","extendParam":{"arm64MasterID":""},"supportInfo":[{"supportAutoCreate":true,"osVersion":"1","arm64NodeID":"a"}]})", false},
      {R"({"version":"v1","masterId":"m","supportInfo":[{"supportAutoCreate":false,"osVersion":"1","nodeID":"n"}]})", false},
      {R"({"version":"v1","masterId":"m","supportInfo":[{"supportAutoCreate":true,"nodeID":"n"}]})", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidate(json::parse(c.version)), c.want) << c.version;
  EXPECT_FALSE(IsValidate(json()));
}

}  // namespace
}  // namespace orvex::clusteraccess::clusterapi
