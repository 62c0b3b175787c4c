#include "clusteraccess/cmdline/command.h"

#include <gtest/gtest.h>

#include <sstream>

namespace orvex::clusteraccess::cmdline {
namespace {

struct Opts {
  std::string a, b, c;
  bool flag = false, on = true;
};

std::unique_ptr<Command> Build(Opts& o, std::vector<std::string>* seen) {
  auto cmd = std::make_unique<Command>();
  cmd->Use = "token";
  cmd->Short = "Short text";
  cmd->AddText("cluster-id", &o.a, "", "Cluster");
  cmd->AddText("region", &o.b, "", "Region");
  cmd->AddText("project-id", &o.c, "", "Project");
  cmd->AddBool("token-only", &o.flag, false, "Only");
  cmd->AddBool("verify", &o.on, true, "Verify");
  cmd->MarkRequired("region");
  cmd->MarkRequired("cluster-id");
  cmd->MarkRequired("project-id");
  cmd->Run = [seen](Command&, const std::vector<std::string>& args) -> common::Result<void> {
    if (seen) *seen = args;
    return {};
  };
  return cmd;
}

struct Outcome {
  int rc;
  std::string out, err;
};

Outcome Exec(const std::vector<std::string>& args, Opts& o, std::vector<std::string>* seen = nullptr) {
  Command root;
  root.DisplayName = "orvex qke";
  root.AddCommand(Build(o, seen));
  std::ostringstream out, err;
  int rc = root.Execute(args, out, err);
  return {rc, out.str(), err.str()};
}

TEST(CommandTest, ParsesFlagFormsIntoVariables) {
  Opts o;
  std::vector<std::string> seen;
  Outcome r = Exec({"token", "--cluster-id=c1", "--region", "r1", "pos", "--project-id=", "--token-only", "--verify=false"},
               o, &seen);
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(o.a, "c1");
  EXPECT_EQ(o.b, "r1");
  EXPECT_EQ(o.c, "") << "an empty value still counts as given";
  EXPECT_TRUE(o.flag);
  EXPECT_FALSE(o.on);
  EXPECT_EQ(seen, std::vector<std::string>{"pos"});
}

TEST(CommandTest, LibraryErrorsPrintErrorLineAndUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"token"}, R"(Error: required flag(s) "cluster-id", "project-id", "region" not set)"},
      {{"token", "--region=r1", "--project-id=p"}, R"(Error: required flag(s) "cluster-id" not set)"},
      {{"token", "--nope=1"}, "Error: unknown flag: --nope"},
      {{"token", "-x"}, "Error: unknown shorthand flag: 'x' in -x"},
      {{"token", "--region"}, "Error: flag needs an argument: --region"},
      {{"token", "--token-only=maybe"}, R"(Error: invalid argument "maybe" for "--token-only" flag: not a boolean)"},
  };
  for (const Case& c : cases) {
    Opts o;
    Outcome r = Exec(c.args, o);
    EXPECT_EQ(r.rc, 1) << c.error;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with(c.error + "\nUsage:\n  orvex qke token [flags]\n")) << r.err;
  }
}

TEST(CommandTest, HelpRunsNoAction) {
  Opts o;
  std::vector<std::string> seen = {"untouched"};
  Outcome r = Exec({"token", "--help"}, o, &seen);
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(seen, std::vector<std::string>{"untouched"});
  EXPECT_TRUE(r.out.starts_with("Short text\n\nUsage:\n  orvex qke token [flags]\n\nFlags:\n")) << r.out;
  EXPECT_NE(r.out.find("      --cluster-id string   Cluster\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("      --verify              Verify (default true)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  -h, --help                help for token\n"), std::string::npos) << r.out;
}

TEST(CommandTest, ActionFailurePrintsOnlyTheErrorLine) {
  Command root;
  auto cmd = std::make_unique<Command>();
  cmd->Use = std::string("fail");
  cmd->Run = [](Command&, const std::vector<std::string>&) -> common::Result<void> {
    return common::Fail(common::CliErrorType{"boom"});
  };
  root.AddCommand(std::move(cmd));
  std::ostringstream out, err;
  EXPECT_EQ(root.Execute({"fail"}, out, err), 1);
  EXPECT_EQ(err.str(), "Error: boom\n");
  EXPECT_EQ(root.Execute({"y"}, out, err), 1);
}

TEST(CommandTest, RootVersionAndFlags) {
  struct Case {
    std::vector<std::string> args;
    int rc;
    std::string out, errStart;
  } cases[] = {
      {{"--version"}, 0, "orvex qke version 1.0.0\n", ""},
      {{"--version=false"}, 0, "Root\n\nUsage:\n  orvex qke [command]\n", ""},
      {{"--nope"}, 1, "", "Error: unknown flag: --nope\nUsage:\n  orvex qke [command]\n"},
      // The version is the root's switch, not the commands'.
      {{"token", "--version"}, 1, "", "Error: unknown flag: --version\n"},
  };
  for (const Case& c : cases) {
    Opts o;
    Command root;
    root.DisplayName = "orvex qke";
    root.Short = "Root";
    root.SetVersion("1.0.0");
    root.AddCommand(Build(o, nullptr));
    std::ostringstream out, err;
    EXPECT_EQ(root.Execute(c.args, out, err), c.rc) << c.args.back();
    EXPECT_TRUE(out.str().starts_with(c.out) && (c.out.empty() == out.str().empty())) << c.args.back() << ": " << out.str();
    EXPECT_TRUE(err.str().starts_with(c.errStart) && (c.errStart.empty() == err.str().empty()))
        << c.args.back() << ": " << err.str();
  }
}

TEST(CommandTest, RebuildingResetsVariables) {
  Opts o;
  o.a = "stale";
  o.on = false;
  auto cmd = Build(o, nullptr);
  EXPECT_EQ(o.a, "");
  EXPECT_TRUE(o.on);
}

}  // namespace
}  // namespace orvex::clusteraccess::cmdline
