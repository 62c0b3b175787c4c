#include "storagetool/commands/transfers/declared_transfer.h"

#include <gtest/gtest.h>

#include <set>

#include "storagetool/framework/declared_options.h"
#include "storagetool/framework/flag_set.h"

#include "storagetool/commands/transfers/check.h"
#include "storagetool/commands/transfers/cp.h"
#include "storagetool/commands/transfers/mv.h"
#include "storagetool/commands/transfers/sync.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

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

// The transfer options land in the members of the group, the shown and the
// hidden ones alike, and each parse starts from the defaults; an option of
// the command's own keeps its member.
TEST(DeclaredTransferTest, OptionsAreParsedIntoTheGroup) {
  struct Args {
    TransferArgs transfer;
    bool own = false;
  };
  const OptionSpec own{.name = "own", .type = OptionType::Bool};
  const CommandSpec spec{
      .word = "probe",
      .options = TransferOptionsOf(&Args::transfer, {&TransferOptions().dryRun, On(own, &Args::own)}),
      .run = +[](const Args&, RunContext&) { return common::Result<>(); },
  };
  EXPECT_EQ(BindingFaults(spec), std::vector<std::string>{});
  struct Run {
    std::vector<std::string> words;
    bool dryRun, vlength, own;
    int parallel;
    std::vector<std::string> includes;
    std::string sc, outDir;
  } runs[] = {
      {{"-dryRun", "-vlength", "-own", "-p=3", "-include=*.a", "-include=*.b", "-sc=cold", "-o=out", "vlt://a",
        "vlt://b"},
       true,
       true,
       true,
       3,
       {"*.a", "*.b"},
       "cold",
       "out"},
      {{"vlt://a", "vlt://b"}, false, false, false, 0, {}, "", ""},
  };
  for (const Run& r : runs) {
    Args args;
    FlagSet flags;
    DeclareOptions(spec, {}, {}, &args, flags);
    ASSERT_TRUE(flags.Parse(r.words));
    EXPECT_EQ(args.transfer.transfer.dryRun, r.dryRun);
    EXPECT_EQ(args.transfer.transfer.verifyLength, r.vlength);
    EXPECT_EQ(args.own, r.own);
    EXPECT_EQ(args.transfer.transfer.parallel, r.parallel);
    EXPECT_EQ(args.transfer.filters.includes, r.includes);
    EXPECT_EQ(args.transfer.sc, r.sc);
    EXPECT_EQ(args.transfer.reports.outDir, r.outDir);
  }
}

// Every transfer option fills a member of the group.
TEST(DeclaredTransferTest, EveryTransferOptionHasItsMember) {
  for (const OptionSpec* o : TransferOptions().all) EXPECT_NE(TransferSlot(o->name), nullptr) << "-" << o->name;
  for (std::string_view name : {"r", "f", "u", "flat", "versionId", "snapshot", "delete"}) {
    EXPECT_NE(TransferSlot(name), nullptr) << "-" << name;
  }
  EXPECT_EQ(TransferSlot("clear"), nullptr);
}

}  // namespace
}  // namespace orvex::storagetool::commands::transfers
