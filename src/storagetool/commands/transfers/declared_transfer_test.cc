#include "storagetool/commands/transfers/declared_transfer.h"

#include <gtest/gtest.h>

#include <set>

#include "storagetool/commands/transfers/check.h"
#include "storagetool/commands/transfers/cp.h"
#include "storagetool/commands/transfers/mv.h"
#include "storagetool/commands/transfers/sync.h"

namespace orvex::storagetool::commands::transfers {

using namespace command;

namespace {

// An option the page shows replaces its hidden twin: a name declared twice
// would make every run of the command fail to parse.
TEST(DeclaredTransferTest, EveryOptionIsDeclaredOnce) {
  for (const CommandSpec* spec : {&kCheck, &kCp, &kMv, &kSync}) {
    std::set<std::string_view> names;
    for (const OptionSpec* o : spec->options) {
      EXPECT_TRUE(names.insert(o->name).second) << spec->word << ": -" << o->name;
    }
    for (const OptionSpec* o : TransferOptions().all)
      EXPECT_TRUE(names.contains(o->name)) << spec->word << ": -" << o->name;
    EXPECT_TRUE(names.contains("payer")) << spec->word;
  }
}

// The transfer options land in the fields the base's logic reads, the
// typed and the hidden ones alike, and each run starts from the defaults.
TEST(DeclaredTransferTest, OptionsAreParsedIntoTheBase) {
  auto made = MakeDeclared(kCheck);
  auto* cmd = dynamic_cast<TransferCommand*>(made.get());
  ASSERT_NE(cmd, nullptr);
  struct Run {
    std::vector<std::string> words;
    bool dryRun, vlength, recursive;
    int parallel;
    std::vector<std::string> includes;
    std::string sc;
  } runs[] = {
      {{"-dryRun", "-vlength", "-r", "-p=3", "-include=*.a", "-include=*.b", "-sc=cold", "vlt://a", "vlt://b"},
       true,
       true,
       true,
       3,
       {"*.a", "*.b"},
       "cold"},
      {{"vlt://a", "vlt://b"}, false, false, false, 0, {}, ""},
  };
  for (const Run& r : runs) {
    cmd->flagSet = FlagSet();
    cmd->defineOptions(cmd->flagSet);
    ASSERT_TRUE(cmd->flagSet.Parse(r.words));
    EXPECT_EQ(cmd->transferOptions.dryRun, r.dryRun);
    EXPECT_EQ(cmd->transferOptions.settings.verifyLength, r.vlength);
    EXPECT_EQ(cmd->recursive, r.recursive);
    EXPECT_EQ(cmd->transferOptions.settings.parallel, r.parallel);
    EXPECT_EQ(cmd->includes, r.includes);
    EXPECT_EQ(cmd->sc, r.sc);
  }
}

}  // namespace
}  // namespace orvex::storagetool::commands::transfers
