/*
 * Compares the help texts with exact expected output: one parameter's usage by table, then the
 * suggestions, the service help and the operation help through a captured stream. ServiceHelpTest
 * fixes the language, colour and terminal width and answers the online operation lookup from a
 * small list in memory, so the result does not depend on the machine. TearDown resets the match
 * sources, width source, console and station, which the whole process shares.
 */
#include "cli/service_help.h"

#include <sstream>

#include <gtest/gtest.h>

#include "cli/service_match.h"
#include "common/console.h"
#include "common/messages.h"
#include "common/run_flags.h"
#include "config/param_tables.h"
#include "util/terminal_size.h"

namespace orvex::cli {
namespace {

// `name` holds one entry for each dotted segment, so {"tags", "[N]", "key"} stands for
// tags.[N].key.
common::InnerParam Param(std::vector<std::string> name, std::string usage, std::vector<nlohmann::ordered_json> enums = {},
                         std::string position = "query") {
  common::InnerParam p;
  p.Name = std::move(name);
  p.Usage = std::move(usage);
  p.EnumValue = std::move(enums);
  p.Position = std::move(position);
  return p;
}

// The category matters only for a path project_id: it gets the tip under "Compute" but not under
// "DevOps Toolchain". In the query it gets none, whatever the category.
TEST(ParamUsage, Texts) {
  common::MessageLanguage = "en";
  // Read after the language is set, so the expected tip is in the same language as the one
  // getUsage appends.
  const std::string project = common::GetMessage("PROJECT_ID_TIPS");
  struct Case {
    const char* name;
    common::InnerParam p;
    const char* stop;
    std::string category;
    std::string want;
  } cases[] = {
      {"enum after the added stop", Param({"kind"}, "The kind", {"a", "b"}), ".", "", "The kind.[a|b]"},
      {"ideographic stop", Param({"kind"}, "The kind", {"a", "b"}), "\xE3\x80\x82", "",
       "The kind\xE3\x80\x82[a|b]"},
      {"sentence already ended", Param({"x"}, "Done\xE3\x80\x82"), ".", "", "Done\xE3\x80\x82"},
      {"scalar enum kinds", Param({"x"}, "X.", {1, true, "s"}), ".", "", "X.[1|true|s]"},
      {"array of objects", Param({"tags", "[N]", "key"}, "Tag key."), ".", "", "Tag key.Format: --tags.1.key=value1 ..."},
      {"free keys", Param({"metadata", "{*}"}, "Meta.", {"a"}), ".", "", "Meta.[a] Format: --metadata.key1=value1 ..."},
      {"two free keys", Param({"m", "{*}", "{*}"}, "M."), ".", "", "M.Format: --m.key1.key2=value1 ..."},
      {"later lines indented, blanks dropped", Param({"x"}, "\nline one.\n  line two  \n\nline three\n"), ".", "",
       "line one.\n    line two\n    line three"},
      {"first line only '>'", Param({"x"}, ">\nsecond"), ".", "", "    second"},
      {"dropped last line keeps the break", Param({"x"}, "first\n>"), ".", "", "first.\n"},
      {"project id", Param({"project-id"}, "Project ID"), ".", "", "Project ID." + project},
      {"path project_id", Param({"project_id"}, "Project", {}, "path"), ".", "Compute", "Project." + project},
      {"tool-chain project_id", Param({"project_id"}, "Project", {}, "path"), ".", "DevOps Toolchain", "Project."},
      {"query project_id", Param({"project_id"}, "Project"), ".", "", "Project."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(getUsage(c.category, c.stop, c.p), c.want) << c.name;
  }
  // Any name other than "cli-project-id" leads to the region tip.
  EXPECT_EQ(getRegionOrProjectUsage("cli-region"), common::GetMessage("REGION_ID_TIPS"));
}

class ServiceHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    common::SetConsoleStream(&out_);
    common::SetAnsiColor(false);
    common::MessageLanguage = "en";
    // With no column count the lists come out one name to a line, as the expected texts below have
    // them.
    util::SetTerminalColumnsSource([]() -> std::optional<int> { return std::nullopt; });
    list_.IsMultiple = true;
    // Keys are in lower case, as the lookups expect. The versions stand as v2, v1 so that sorted
    // output differs from the order of the list.
    list_.ApiList["listservers"] = {"ListServers", {"v2", "v1"}, {{"v2", "List"}, {"v1", "Old list"}}};
    list_.ApiList["listserversdetails"] = {"ListServersDetails", {"v1"}, {{"v1", "Details"}}};
    list_.ApiList["deleteserver"] = {"DeleteServer", {"v1"}, {}};
    // The lambda keeps `this` in a process-wide slot, so TearDown has to reset the slot before the
    // fixture is gone.
    MatchSourcesSlot().onlineOperations = [this](model::Command&)
        -> common::Result<resource::LookupResult<resource::OperationList>> {
      return resource::LookupResult<resource::OperationList>{list_, true};
    };
    cmd_.Service = "QVM";
  }
  void TearDown() override {
    ResetMatchSources();
    util::SetTerminalColumnsSource(nullptr);
    common::SetConsoleStream(nullptr);
    config::SetStationForTest("");
  }
  // Empties the buffer first, so each call returns its own text only. That text arrives through
  // the console stream, which is also out_; the writer argument is not used.
  std::string Association(std::string typed) {
    out_.str("");
    cmd_.Operation = std::move(typed);
    AssociationService(out_, cmd_, &list_);
    return out_.str();
  }

  std::ostringstream out_;
  model::Command cmd_;
  resource::OperationList list_;
};

TEST_F(ServiceHelpTest, SimilarOperations) {
  cmd_.IsMultipleVersion = true;
  const std::string tail = "\nRun `orvex QVM <operation> --help` for details.\n";
  const std::string head = "You may want to select one of the following operations:\n\n";
  // "listserv" is found in two names. ListServers has two versions and gives two lines, while
  // ListServersDetails has one and is shown without it.
  EXPECT_EQ(Association("listserv"),
            head + "  ListServers/v1\n  ListServers/v2\n  ListServersDetails\n" + tail);
  // Neither the case nor the unknown version v9 hinders the suggestion.
  EXPECT_EQ(Association("LISTSERVERSDETAILS/v9"), head + "  ListServersDetails\n" + tail);
  // The operation part before the slash is empty, which every name contains, so the whole list is
  // offered.
  EXPECT_EQ(Association("/x"), head + "  DeleteServer\n  ListServers/v1\n  ListServers/v2\n  ListServersDetails\n" +
                                   tail);
  EXPECT_EQ(Association("nothing"), "Run `orvex QVM --help` for details about the service.\n");
  // With nothing to choose from, an empty list and a null one print nothing at all, not even the
  // hint.
  resource::OperationList empty;
  out_.str("");
  AssociationService(out_, cmd_, &empty);
  AssociationService(out_, cmd_, nullptr);
  EXPECT_EQ(out_.str(), "");
}

TEST_F(ServiceHelpTest, ServiceHelpListsOperations) {
  config::SetStationForTest("cn");
  printHelpInfo(cmd_, out_);
  const std::string out = out_.str();
  const size_t usage = out.find("Usage:\n");
  ASSERT_NE(usage, std::string::npos) << out;
  // The comparison starts at "Usage:", leaving out the product line printed before it.
  EXPECT_EQ(out.substr(usage),
            "Usage:\n  orvex QVM <operation> --param1=value1 --param2=value2 ...\n\nService:\n  QVM\n\n"
            "Available Operations:\n  DeleteServer\n  ListServers/v1\n  ListServers/v2\n  ListServersDetails\n"
            "\nRun `orvex QVM <operation> --help` for details.\n");
}

// Three cluster commands are expected at the end of the list for the service qke, in either case,
// on the stations cn and intl. On europe, or for another service, they must be missing.
TEST_F(ServiceHelpTest, ClusterCommandsJoinTheQkeList) {
  struct Case {
    const char* station;
    const char* service;
    bool listed;
  } cases[] = {{"cn", "qke", true}, {"intl", "QKE", true}, {"europe", "qke", false}, {"cn", "QVM", false}};
  for (const auto& c : cases) {
    config::SetStationForTest(c.station);
    out_.str("");
    cmd_.Service = c.service;
    printHelpInfo(cmd_, out_);
    EXPECT_EQ(out_.str().find("  ListServersDetails\n  list-cluster\n  token\n  update-kubeconfig\n") !=
                  std::string::npos,
              c.listed)
        << c.station << " " << c.service << out_.str();
  }
}

// Required parameters come before optional ones, each group sorted by name. X-Auth-Token is
// required but sits in the header and is not listed, while --cli-region appears without being in
// Params.
TEST_F(ServiceHelpTest, OperationHelp) {
  cmd_.Operation = "ListServers/v2";
  // The outer blanks and line breaks go, but the inner indentation stays: "  Paged." gets two more
  // blanks and ends up with four.
  cmd_.Description = "  \nLists servers.\n  Paged.\n";
  cmd_.Request.Method = " GET\n";
  cmd_.Conf = std::make_shared<config::Conf>();
  cmd_.Conf->Configuration = std::make_shared<config::configuration>();
  // This setting, not MessageLanguage, selects the full stop, so "Zone" is printed as "Zone.";
  // "Name." already ends a sentence and gets no second stop.
  cmd_.Conf->Configuration->Language = "en";
  auto p = [](std::string name, bool required, std::string type, std::string position, std::string usage) {
    common::InnerParam x = Param({std::move(name)}, std::move(usage), {}, std::move(position));
    x.Required = required;
    x.ParamType = std::move(type);
    return x;
  };
  cmd_.Params = {p("limit", false, "integer", "query", "Page size"),
                 p("zone", true, "string", "query", "Zone"),
                 p("X-Auth-Token", true, "string", "header", "Token"),
                 p("body", false, "!object", "body", "Body"),
                 p("name", true, "string", "body", "Name.")};
  printHelpInfo(cmd_, out_);
  const std::string out = out_.str();
  const size_t service = out.find("Service:\n");
  ASSERT_NE(service, std::string::npos) << out;
  EXPECT_EQ(out.substr(service),
            "Service:\n  QVM\n\nDescription:\n  Lists servers.\n    Paged.\n\nMethod:\n  GET\n\nParams:\n"
            "  --cli-region\n    required\tstring\t" + common::GetMessage("REGION_ID_TIPS") + "\n"
            "  --name\n    required\tstring\tbody\tName.\n"
            "  --zone\n    required\tstring\tquery\tZone.\n"
            "  --body\n    optional\tNon-object\tbody\tBody.\n"
            "  --limit\n    optional\tinteger\tquery\tPage size.\n");
}

}  // namespace
}  // namespace orvex::cli
