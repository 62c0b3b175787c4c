/*
 * Checks how a command line is split into service, operation and options, and which handler then
 * receives it. The plain tests call the parsing functions directly on hand-made words. The fixture
 * swaps the hooks and built-in handlers for lambdas that append a tag to one shared event list, so
 * a route can be compared as a string such as "api:Svc;". Console output is caught in a string
 * stream, because a failed dispatch can be seen only in what it prints.
 */
#include "cli/dispatch.h"

#include <sstream>

#include <gtest/gtest.h>

#include "common/console.h"
#include "common/run_flags.h"
#include "common/run_mode.h"
#include "model/builtin_commands.h"

namespace orvex::cli {
namespace {

// The value starts after the first "=", so "--name=a=b" gives "name" and "a=b". A flag such as
// "--HELP" keeps its dashes and its typed case as the key, while a key taken from "--key=value"
// loses the dashes. "--name" without "=" and "--=x" both give the empty key that marks a malformed
// word.
TEST(Dispatch, ParamKeyAndValue) {
  struct Case {
    const char* word;
    std::string key, value;
  } cases[] = {
      {"--HELP", "--HELP", ""},  {"-Y", "-Y", ""},          {"--name=", "name", ""},
      {"--name=a=b", "name", "a=b"}, {"--name", "", ""},      {"--=x", "", ""},
      {"--a=1", "a", "1"},       {"-x=1", "", ""},          {"word", "", ""},
      {"--ab=1", "ab", "1"},
  };
  for (const auto& c : cases) {
    auto [k, v] = getParamKeyAndValue(c.word);
    EXPECT_EQ(k, c.key) << c.word;
    EXPECT_EQ(v, c.value) << c.word;
    EXPECT_EQ(checkParamFormat(c.word), !c.key.empty()) << c.word;
  }
}

// The command is filled in before the option words are checked: "Svc Op extra" fails on "extra",
// yet Service and Operation are already set. A help flag in the place of the service or operation
// leaves that name empty and turns help on.
TEST(Dispatch, BuildCommandAndParams) {
  struct Case {
    std::vector<std::string> args;
    std::string service, operation;
    bool ok;
    bool help;
  } cases[] = {
      {{"orvex"}, "", "", true, false},
      {{"orvex", "--help"}, "", "", true, true},
      {{"orvex", "Svc", "--HELP"}, "Svc", "", true, true},
      {{"orvex", "Svc", "Op", "--a=1"}, "Svc", "Op", true, false},
      {{"orvex", "Svc", "Op", "extra"}, "Svc", "Op", false, false},
      {{"orvex", "Svc", "--name"}, "Svc", "", false, false},
  };
  for (const auto& c : cases) {
    model::Command cmd;
    auto params = buildInputParamMapAndCommand(cmd, c.args);
    EXPECT_EQ(cmd.Service, c.service) << c.args.back();
    EXPECT_EQ(cmd.Operation, c.operation) << c.args.back();
    EXPECT_EQ(params.has_value(), c.ok) << c.args.back();
    EXPECT_EQ(cmd.GetHelp(), c.help) << c.args.back();
  }
}

// Only a value that goes on after "custom" with a dot, as "custom.zone" does, is marked custom;
// the bare word "custom" is not.
TEST(Dispatch, CustomValuesAndQuotedLiteralsDuringCompletion) {
  model::Command cmd;
  auto params = buildInputParams(cmd, {"--a=custom.zone", "--b=custom", "--c=\"x y\""});
  ASSERT_TRUE(params);
  EXPECT_TRUE((*params)["a"]->IsCustom);
  EXPECT_FALSE((*params)["b"]->IsCustom);
  EXPECT_EQ((*params)["c"]->Value, "\"x y\"");
  // The same quoted word now loses its quotes, and backquotes go too, which happens only while
  // completion is on.
  cmd.SetAutoComplete(true);
  params = buildInputParams(cmd, {"--c=\"x y\"", "--d=`raw`"});
  EXPECT_EQ((*params)["c"]->Value, "x y");
  EXPECT_EQ((*params)["d"]->Value, "raw");
}

// Two of the four entries go: "--DEBUG" matches "--debug" without regard to case, and "-y" is
// empty as well. "--help" stays because it has the value "x", and "keep" stays because it is not
// in the list, although it is empty.
TEST(Dispatch, RemoveSystemParamOnlyEmptyValues) {
  common::InputParams params{{"--DEBUG", common::MakeInputParam("")},
                             {"-y", common::MakeInputParam("")},
                             {"--help", common::MakeInputParam("x")},
                             {"keep", common::MakeInputParam("")}};
  removeSystemParam(params, {"--debug", "-y", "--help"});
  EXPECT_EQ(params.size(), 2u);
  EXPECT_TRUE(params.count("--help"));
  EXPECT_TRUE(params.count("keep"));
}

// The answer can depend on the operation as well as the service: "meta download" sends requests
// and "meta clear" does not. An empty command counts as sending.
TEST(Dispatch, CommandsThatSendRequests) {
  struct Case {
    const char *service, *operation;
    bool help, want;
  } cases[] = {
      {"version", "", false, false}, {"configure", "sso", false, true}, {"configure", "SSO", true, false},
      {"configure", "list", false, false}, {"meta", "download", false, true}, {"meta", "clear", false, false},
      {"template", "list", false, true}, {"update", "", true, false}, {"Log", "set", false, false},
      {"qvm", "ListServers", false, true}, {"", "", false, true},
  };
  for (const auto& c : cases) {
    model::Command cmd;
    cmd.Service = c.service;
    cmd.Operation = c.operation;
    cmd.SetHelp(c.help);
    EXPECT_EQ(cmdNeedSendReq(cmd), c.want) << c.service << " " << c.operation;
  }
}

// Records which handler each dispatched line reaches and what the console shows.
class ProcessCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    common::SetConsoleStream(&out_);
    saved_ = Hooks();
    // The saved hooks are copied first, then all are emptied, so that none installed earlier can
    // take part in a test.
    Hooks() = DispatchHooks{};
    Hooks().SystemHelp = [this](model::Context&) { events_.push_back("help"); };
    Hooks().processServiceCommand = [this](model::Context& c) { events_.push_back("api:" + c.Command->Service); };
    Hooks().handleVltCommand = [this](const std::vector<std::string>&) { events_.push_back("vlt"); };
    // The service is compared ignoring case but "token" exactly, which is why "qke Token" goes on
    // to the API route below.
    Hooks().isQkeSupportCommand = [](const std::vector<std::string>& a) {
      return a.size() >= 3 && common::EqualFold(a[1], "qke") && a[2] == "token";
    };
    Hooks().handleQkeCommand = [this](model::Context&, const std::vector<std::string>&) {
      events_.push_back("qke");
    };
    model::InstallBuiltinHandlers(
        {{"version", [this](model::Context& c) { events_.push_back("sys:" + c.Command->Service); }}});
  }
  // The installed lambdas hold a pointer to this fixture, so they must be taken out before it is
  // destroyed. The same goes for the console stream, which points at out_.
  void TearDown() override {
    common::SetConsoleStream(nullptr);
    Hooks() = saved_;
    model::InstallBuiltinHandlers({});
  }
  // Each run starts with empty records and a new context, so nothing carries over from one line to
  // the next. The events are joined in call order, so a handler called twice would show up as
  // well.
  std::string Run(std::vector<std::string> args) {
    events_.clear();
    out_.str("");
    auto ctx = model::NewContext();
    ProcessCommand(*ctx, args);
    std::string joined;
    for (auto& e : events_) joined += e + ";";
    return joined;
  }
  std::ostringstream out_;
  std::vector<std::string> events_;
  DispatchHooks saved_;
};

// "VERSION" reaches its handler with the service already in lower case, hence "sys:version;". An
// option without a service reaches no handler, so its event string is empty.
TEST_F(ProcessCommandTest, Routes) {
  struct Case {
    std::vector<std::string> args;
    std::string events;
  } cases[] = {
      {{"orvex"}, "help;"},
      {{"orvex", "--help"}, "help;"},
      {{"orvex", "VERSION"}, "sys:version;"},
      {{"orvex", "Vlt", "ls"}, "vlt;"},
      {{"orvex", "QKE", "token"}, "qke;"},
      // The cluster command's own forms are not the client's format errors.
      {{"orvex", "qke", "token", "--token-only", "--cluster-id", "c1", "-h"}, "qke;"},
      {{"orvex", "qke", "Token"}, "api:qke;"},
      {{"orvex", "Svc", "Op"}, "api:Svc;"},
      {{"orvex", "--dryrun"}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.args), c.events) << c.args.back();
}

TEST_F(ProcessCommandTest, OptionsWithoutServiceAreInvalid) {
  Run({"orvex", "--dryrun"});
  EXPECT_NE(out_.str().find("[USE_ERROR]"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("--dryrun"), std::string::npos) << out_.str();
  // With four options the message names the first three and ends in "...".
  Run({"orvex", "--a=1", "--b=1", "--c=1", "--d=1"});
  EXPECT_NE(out_.str().find("a,b,c..."), std::string::npos) << out_.str();
}

TEST_F(ProcessCommandTest, MalformedWordNamesTheWholeWord) {
  Run({"orvex", "Svc", "Op", "bare"});
  EXPECT_NE(out_.str().find("[USE_ERROR]"), std::string::npos);
  EXPECT_NE(out_.str().find("bare"), std::string::npos);
  // A malformed word stops the line before any handler runs.
  EXPECT_TRUE(events_.empty());
}

}  // namespace
}  // namespace orvex::cli
