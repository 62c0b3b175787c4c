/*
 * Compares the command table with expected lists while switching the station and the interactive
 * flag. Both are process-wide, as are the installed handlers, so a test that changes one resets it
 * at its end. The checks are EXPECT ones, which carry on after a mismatch and so still reach that
 * reset.
 */
#include "model/builtin_commands.h"

#include <gtest/gtest.h>

#include "common/run_flags.h"
#include "config/param_tables.h"

namespace orvex::model {
namespace {

using Names = std::vector<std::string>;

// `init` disappears inside the shell and `sso` outside the single-sign-on stations. Update expects
// no words although it has an operation, because that one is unnamed.
TEST(BuiltinCommands, OperationsFollowTheEditionAndTheShell) {
  static const struct {
    const char* station;
    const char* command;
    bool interactive;
    Names ops;
  } cases[] = {
      {"cn", "configure", false, {"init", "set", "list", "show", "delete", "test", "clear", "sso"}},
      {"cn", "configure", true, {"set", "list", "show", "delete", "test", "clear", "sso"}},
      {"europe", "configure", false, {"init", "set", "list", "show", "delete", "test", "clear"}},
      {"cn", "meta", false, {"download", "clear"}},
      {"cn", "update", false, {}},
      {"cn", "version", false, {}},
  };
  for (const auto& c : cases) {
    config::SetStationForTest(c.station);
    // The lookup result is dereferenced unchecked, so each command in the cases must exist in the
    // table.
    EXPECT_EQ(BuiltinOperationNames(*FindBuiltinCommand(c.command), c.interactive), c.ops) << c.station << c.command;
  }
  config::SetStationForTest("");
}

// Covers both orders: meta's table order is download, clear and its help sorts it, while
// auto-complete keeps on, off, which sorting would reverse.
TEST(BuiltinCommands, HelpPagesKeepTheirOperationOrder) {
  for (const char* station : {"cn", "intl", "europe", "cloud"}) {
    config::SetStationForTest(station);
    // The configuration's own help page lists configure's operations itself.
    EXPECT_EQ(HelpOperationNames(*FindBuiltinCommand("configure")), config::ConfigureOperations()) << station;
  }
  config::SetStationForTest("");
  EXPECT_EQ(HelpOperationNames(*FindBuiltinCommand("meta")), (Names{"clear", "download"}));
  EXPECT_EQ(HelpOperationNames(*FindBuiltinCommand("auto-complete")), (Names{"on", "off"}));
}

// The shell removes only vlt from the cn list; intl lacks template, and europe lacks both.
TEST(BuiltinCommands, OfferedCommandsDependOnEditionAndShell) {
  static const struct {
    const char* station;
    bool interactive;
    Names commands;
  } cases[] = {
      {"cn", false, {"configure", "update", "meta", "version", "auto-complete", "log", "template", "vlt"}},
      {"cn", true, {"configure", "update", "meta", "version", "auto-complete", "log", "template"}},
      {"intl", false, {"configure", "update", "meta", "version", "auto-complete", "log", "vlt"}},
      {"europe", false, {"configure", "update", "meta", "version", "auto-complete", "log"}},
  };
  for (const auto& c : cases) {
    config::SetStationForTest(c.station);
    common::InteractiveFlag = c.interactive;
    Names offered;
    // Walks the table itself, so the expected lists also pin the order of its entries.
    for (const BuiltinCommand& b : BuiltinCommands())
      if (BuiltinOffered(b)) offered.emplace_back(b.name);
    EXPECT_EQ(offered, c.commands) << c.station << c.interactive;
  }
  common::InteractiveFlag = false;
  config::SetStationForTest("");
}

TEST(BuiltinCommands, HandlersMustMatchTheTable) {
  auto none = [](Context&) {};
  Names missing = InstallBuiltinHandlers({{"version", none}, {"nosuch", none}});
  // Unknown names are collected before uncovered commands, which puts this one first.
  EXPECT_EQ(missing.front(), "nosuch");
  EXPECT_EQ(missing.size(), 7u);  // nosuch, and every command but version and vlt
  EXPECT_NE(FindBuiltinHandler("version"), nullptr);
  // The mismatches did not stop the installation: version has its handler, while meta, reported as
  // uncovered, has none.
  EXPECT_EQ(FindBuiltinHandler("meta"), nullptr);
  InstallBuiltinHandlers({});
}

}  // namespace
}  // namespace orvex::model
