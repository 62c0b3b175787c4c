#include "clusteraccess/command/registry.h"

#include <gtest/gtest.h>

#include <sstream>

#include "clusteraccess/gcrypto/registry.h"

namespace orvex::clusteraccess::command {
namespace {

TEST(RegistryTest, ThreeCommandsUnderTheRoot) {
  std::vector<std::string> names;
  for (const auto& [name, build] : CommandBuilders()) {
    names.push_back(name);
    EXPECT_EQ(build()->Use, name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"list-cluster", "token", "update-kubeconfig"}));
  auto root = buildRootCmd();
  EXPECT_EQ(root->Use, "");
  EXPECT_EQ(root->Commands().size(), 3u);
}

TEST(RegistryTest, FlagTakesValue) {
  struct Case {
    const char* command;
    const char* flag;
    bool want;
  } cases[] = {
      {"token", "cluster-id", true},    {"token", "token-only", false},
      {"update-kubeconfig", "external", false}, {"update-kubeconfig", "output", true},
      {"list-cluster", "region", true}, {"list-cluster", "cluster-id", false},
      {"nope", "region", false},        {"token", "cli-region", false},
  };
  for (const auto& c : cases) EXPECT_EQ(FlagTakesValue(c.command, c.flag), c.want) << c.command << " " << c.flag;
}

TEST(RegistryTest, RootPrintsItsVersion) {
  std::ostringstream out, err;
  EXPECT_EQ(command::Run({"--version"}, out, err), 0);
  EXPECT_EQ(out.str(), "orvex qke version 1.0.0\n");
  EXPECT_EQ(err.str(), "");
}

TEST(RegistryTest, RunStartsEachTimeFromDefaults) {
  std::ostringstream out, err;
  EXPECT_EQ(command::Run({"token", "--ak=a", "--sk=s", "--cluster-id=c", "--project-id=p", "--region=r1", "--token-only"}, out,
                err),
            0)
      << err.str();
  out.str("");
  EXPECT_EQ(command::Run({"token", "--ak=a", "--sk=s", "--cluster-id=c", "--project-id=p", "--region=r1"}, out, err), 0);
  EXPECT_TRUE(out.str().starts_with("{\"kind\":\"ExecCredential\"")) << "token-only of the earlier run is gone";
}

TEST(RegistryTest, HelpAndRequiredFlags) {
  std::ostringstream out, err;
  EXPECT_EQ(command::Run({"token", "--help"}, out, err), 0);
  EXPECT_TRUE(out.str().starts_with("Generate a Kubernetes ExecCredential format authentication token using \n"));
  EXPECT_NE(out.str().find("Usage:\n  orvex qke token [flags]\n"), std::string::npos) << out.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(command::Run({"token", "--region=r1", "--project-id=p"}, out, err), 1);
  EXPECT_TRUE(err.str().starts_with("Error: required flag(s) \"cluster-id\" not set\nUsage:")) << err.str();
}

TEST(RegistryTest, StartUpRegistersTheKeyFileEngineOnce) {
  StartUp();
  StartUp();
  EXPECT_TRUE(gcrypto::IsRegistered("aeswithkey"));
}

}  // namespace
}  // namespace orvex::clusteraccess::command
