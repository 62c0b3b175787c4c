/*
 * Runs the host spec defaults, the network interface tests and the remove-nodes helpers on small
 * JSON literals and compares the documents they leave behind. The Initialize tests are tables of
 * cases, each parsed into a fresh HostSpec, with the spec text printed on failure to identify the
 * case.
 */
#include "clusteraccess/clusterapi/host_spec.h"

#include <gtest/gtest.h>

namespace orvex::clusteraccess::clusterapi {
namespace {

using nlohmann::json;

TEST(HostSpecTest, InitializeElasticIp) {
  // The ids come from a single id, from nowhere, or from a list already filled. Only the case
  // without ids takes the host "num" of 3 and becomes dynamic; the other two keep the EIP "num" of
  // 0.
  struct Case {
    std::string spec;
    json ids, eipNum;
    bool dynamic;
  } cases[] = {
      {R"({"num":3,"enableEip":true,"publicipspec":{"id":"ip-1","eip":{"num":0}}})", json{"ip-1"}, 0, false},
      {R"({"num":3,"enableEip":true,"publicipspec":{"eip":{"num":0}}})", json::array(), 3, true},
      {R"({"num":3,"enableEip":true,"publicipspec":{"ids":["a"],"eip":{"num":0}}})", json{"a"}, 0, false},
  };
  for (const Case& c : cases) {
    // Aggregate initialization sets doc and leaves IsDynamic at its default of false, so a true
    // afterwards comes from Initialize.
    HostSpec h{json::parse(c.spec)};
    h.Initialize();
    EXPECT_EQ(h.doc["publicipspec"]["ids"], c.ids) << c.spec;
    EXPECT_EQ(h.doc["publicipspec"]["eip"]["num"], c.eipNum) << c.spec;
    EXPECT_EQ(h.IsDynamic, c.dynamic) << c.spec;
  }
  HostSpec off{json::parse(R"({"num":3,"publicipspec":{"id":"ip-1"}})")};
  off.Initialize();
  EXPECT_EQ(off.doc["publicipspec"], json::parse(R"({"id":"ip-1"})")) << "without enableEip nothing changes";
}

TEST(HostSpecTest, InitializeDefaultsAndChargingMode) {
  // The text "1" gives 0 because only JSON numbers are read, and 1.9 is cut to 1 rather than
  // rounded to 2.
  struct Case {
    std::string spec;
    json mode;
  } cases[] = {
      {R"({})", 0},
      {R"({"extendParam":{"chargingMode":1.9}})", 1},
      {R"({"extendParam":{"chargingMode":"1"}})", 0},
      {R"({"extendParam":{"other":true}})", 0},
  };
  for (const Case& c : cases) {
    HostSpec h{json::parse(c.spec)};
    h.Initialize();
    EXPECT_EQ(h.doc["extendParam"]["chargingMode"], c.mode) << c.spec;
    EXPECT_EQ(h.doc["os"], kDefaultHostOS);
  }
  HostSpec named{json::parse(R"({"os":"MyOS"})")};
  named.Initialize();
  EXPECT_EQ(named.doc["os"], "MyOS");
}

TEST(NicSpecTest, Tests) {
  EXPECT_TRUE(IsIPBlock(json::parse(R"({"ipBlock":"10.0.0.0/24"})")));
  EXPECT_TRUE(IsFixedIps(json::parse(R"({"fixedIps":["10.0.0.2"]})")));
  // An empty array and an empty text count as not set.
  EXPECT_TRUE(IsEmpty(json::parse(R"({"fixedIps":[],"ipBlock":""})")));
  EXPECT_FALSE(IsEmpty(json::parse(R"({"ipBlock":"x"})")));
}

TEST(RemoveNodesTaskTest, DefaultsAndLogin) {
  json task = json::parse(R"({"kind":"Mine"})");
  SetDefaultValue(task);
  EXPECT_EQ(task["kind"], "Mine");
  EXPECT_EQ(task["apiVersion"], "v3");
  json empty = json::object();
  SetDefaultValue(empty);
  EXPECT_EQ(empty["kind"], "RemoveNodesTask");

  ASSERT_TRUE(SetLogin(task, R"({"userPassword":{"username":"root","password":"p"}})"));
  EXPECT_EQ(task["spec"]["login"]["userPassword"]["username"], "root");
  // The unclosed brace fails in the parser; the numeric "sshKey" below parses and fails in the
  // schema check instead.
  auto bad = SetLogin(task, "{");
  ASSERT_FALSE(bad);
  EXPECT_TRUE(bad.error().Error().starts_with("parse login param for remove node failed: ")) << bad.error().Error();
  EXPECT_FALSE(SetLogin(task, R"({"sshKey":5})"));
}

}  // namespace
}  // namespace orvex::clusteraccess::clusterapi
