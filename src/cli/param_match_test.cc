/*
 * Checks the matching of typed names, the order of name segments and the reserved tables, mostly
 * as rows of input and expected result. The matching tests call GetMatchType on single parameters
 * and associateMatchParam on a command whose LastMatched history builds up from call to call. The
 * edition test switches the station, which is shared by the whole process, and has to put it back
 * at the end.
 */
#include "cli/param_match.h"

#include <gtest/gtest.h>

#include "cli/request_test_support.h"
#include "config/param_tables.h"
#include "model/param_position.h"

namespace orvex::cli {
namespace {

using testing::Api;
using testing::Segs;
using common::ParamMatchType;

// The same typed name can give different results by position: "servers.2" is a partial match in
// the body and no match in a query. The rows also cover a non-numeric index, a trailing dot, wrong
// case, surplus segments and a segment that merely starts like the expected one.
TEST(ParamMatchTest, SegmentMatchingOfTypedNames) {
  struct Case {
    const char* apiName;
    const char* position;
    const char* typed;
    ParamMatchType want;
    const char* key;  // InputKey joined by "|"
  } cases[] = {
      {"servers.[N].name", "body", "servers.2.name", ParamMatchType::TotalMatch, "servers|2|name"},
      {"servers.[N].name", "body", "servers.2", ParamMatchType::PartialMatch, "servers|2"},
      {"servers.[N].name", "body", "servers", ParamMatchType::PartialMatch, "servers"},
      {"servers.[N].name", "body", "servers.x.name", ParamMatchType::NoMatch, ""},
      {"servers.[N].name", "body", "servers.2.name.extra", ParamMatchType::NoMatch, ""},
      {"servers.[N].name", "body", "servers.2.", ParamMatchType::NoMatch, ""},
      {"servers.[N].name", "body", "Servers.2.name", ParamMatchType::NoMatch, ""},
      {"servers.[N].name", "query", "servers.2", ParamMatchType::NoMatch, ""},
      {"metadata.{*}", "body", "metadata.env", ParamMatchType::TotalMatch, "metadata|env"},
      {"metadata.{*}", "body", "metadata", ParamMatchType::PartialMatch, "metadata"},
      {"ids.[N]", "query", "ids.01", ParamMatchType::TotalMatch, "ids|01"},
      {"ids.[N]", "query", "ids", ParamMatchType::NoMatch, ""},
      {"name", "query", "name", ParamMatchType::TotalMatch, "name"},
      {"a.b", "body", "a.b", ParamMatchType::TotalMatch, "a|b"},
      {"a.b", "body", "a", ParamMatchType::PartialMatch, "a"},
      {"a.b", "body", "a.bc", ParamMatchType::NoMatch, ""},
  };
  for (const auto& c : cases) {
    const common::InnerParam api = Api(c.apiName, c.position);
    // A new parameter for each row keeps InputKey empty at the start, so an empty key afterwards
    // proves that a failed match wrote nothing.
    common::InputParam p;
    EXPECT_EQ(GetMatchType(p, c.typed, api), c.want) << c.apiName << " " << c.typed;
    std::string key;
    for (const auto& s : p.InputKey) key += (key.empty() ? "" : "|") + s;
    EXPECT_EQ(key, c.key) << c.apiName << " " << c.typed;
  }
}

// The calls below share one command, so their order matters: each check of LastMatched depends on
// the names matched before it.
TEST(ParamMatchTest, TotalMatchWinsOverEarlierPartialsAndHistoryKeepsTheGreatest) {
  auto cmd = model::NewCommand();
  cmd->Params = {Api("servers.[N].name", "body"), Api("servers.[N].size", "body", "integer"),
                 Api("tags.[N]", "body", "array<string>")};
  common::InputParam partial;
  associateMatchParam(*cmd, partial, "servers.3");
  EXPECT_EQ(partial.MatchedApiType, ParamMatchType::PartialMatch);
  // Both servers entries match partially; the first in declaration order is reported, while the
  // history is updated in both.
  EXPECT_EQ(partial.MatchedApiParam.GetParamName(), "servers.[N].name");
  EXPECT_EQ(cmd->Params[0].LastMatched.Partial, Segs("servers.3"));
  EXPECT_EQ(cmd->Params[1].LastMatched.Partial, Segs("servers.3"));

  common::InputParam smaller;
  associateMatchParam(*cmd, smaller, "servers.10");
  common::InputParam earlier;
  // Typed after 10 and smaller by value, so it must not replace it. A comparison by bytes would
  // rank "9" above "10" and fail the next check.
  associateMatchParam(*cmd, earlier, "servers.9");
  EXPECT_EQ(cmd->Params[0].LastMatched.Partial, Segs("servers.10"));

  common::InputParam total;
  associateMatchParam(*cmd, total, "tags.2");
  EXPECT_EQ(total.MatchedApiType, ParamMatchType::TotalMatch);
  EXPECT_EQ(cmd->Params[2].LastMatched.Total, Segs("tags.2"));
  // A total match returns before the partial history is touched.
  EXPECT_TRUE(cmd->Params[2].LastMatched.Partial.empty());
}

// The rows with a.01 and a.1 expect false in both directions, which makes them a tie. "-1" is not
// a run of digits, so it is compared by bytes and comes before "1". The version rows show 12
// ranked above 9 within the same segment.
TEST(ParamMatchTest, ParamNamesOrdering) {
  struct Case {
    const char* a;
    const char* b;
    bool less;
  } cases[] = {
      {"a.9", "a.10", true},   {"a.10", "a.9", false}, {"a.b", "a.c", true}, {"a", "a.1", true},
      {"a.1", "a", false},     {"a.01", "a.1", false}, {"a.1", "a.01", false}, {"a.-1", "a.1", true},
      {"7.3.12", "7.3.9", false}, {"7.10.0", "7.9.9", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ParamNamesLess(Segs(c.a), Segs(c.b)), c.less) << c.a << " < " << c.b;
  ParamNames names{{Segs("s.10.name"), Segs("s.2"), Segs("s.1.name"), Segs("s.1")}};
  names.Sort();
  EXPECT_EQ(names.lists, (std::vector<std::vector<std::string>>{Segs("s.1"), Segs("s.1.name"), Segs("s.2"),
                                                                Segs("s.10.name")}));
}

// A cli- prefix alone does not make a name reserved: cli-lang and cli-custom are in neither table.
// The password row needs a station that offers the account names.
TEST(ParamMatchTest, ReservedNameClassification) {
  struct Case {
    const char* name;
    bool cliForm;
    bool shortName;
  } cases[] = {
      {"region", false, true},          {"cli-region", true, false},   {"X-Auth-Token", false, true},
      {"cli-x-auth-token", true, false}, {"cli-endpoint", true, false}, {"cli-lang", false, false},
      {"cli-custom", false, false},     {"endpoint", false, false},    {"Region", false, false},
      {"password", false, true},        {"cli-waiter", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckIsReservedParam(c.name), std::make_pair(c.cliForm, c.shortName)) << c.name;
  }
}

// Covers the three choices of table: harbor lacks the account names, intl lacks cli-local-dea, and
// cn has both. It relies on the tables being chosen on each call, not fixed at the first.
TEST(ParamMatchTest, EditionsChangeTheReservedTables) {
  config::SetStationForTest("harbor");
  EXPECT_EQ(CheckIsReservedParam("password"), std::make_pair(false, false));
  EXPECT_FALSE(IsAuthParamName("cli-username"));
  config::SetStationForTest("intl");
  EXPECT_EQ(CheckIsReservedParam("cli-local-dea"), std::make_pair(false, false));
  config::SetStationForTest("cn");
  EXPECT_EQ(CheckIsReservedParam("cli-local-dea"), std::make_pair(true, false));
  EXPECT_TRUE(IsAuthParamName("cli-username"));
  // Later tests in the same process expect the default tables, for example password as a short
  // name.
  config::SetStationForTest("");
}

// Case is ignored in the service, the operation and the version. A version may be left out, but
// one that is typed has to fit: ListInstances matches alone and with /V3, not with /v4. Shorter or
// longer operation names do not match.
TEST(ParamMatchTest, SpecialApiListsMatchWithOrWithoutTheVersion) {
  struct Case {
    const char* service;
    const char* operation;
    std::pair<bool, bool> want;
  } cases[] = {
      {"RDS", "ListInstances", {true, false}},      {"rds", "listinstances/V3", {true, false}},
      {"RDS", "ListInstances/v4", {false, false}},   {"RDS", "ListInstance", {false, false}},
      {"RDS", "ListInstancesDetail", {false, false}}, {"Conference", "CreateMeeting", {true, true}},
      {"functions", "InvokeFunction/v2", {true, true}}, {"CMP", "ListServers", {false, false}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(model::IsSpecialServiceApi(c.service, c.operation), c.want) << c.service << "/" << c.operation;
  }
}

}  // namespace
}  // namespace orvex::cli
