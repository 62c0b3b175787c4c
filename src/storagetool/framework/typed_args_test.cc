/*
 * Checks the binding between options and struct fields from both sides. The first test lets
 * DeclareOptions tie a flag set to a local struct, parses a line and reads the struct back. The
 * second hands BindingFaults one wrong declaration per case and compares the text it returns. The
 * run functions do nothing, as only the struct type they take matters here.
 */
#include "storagetool/framework/typed_args.h"

#include <gtest/gtest.h>

#include "storagetool/framework/declared_options.h"
#include "storagetool/framework/flag_set.h"

namespace orvex::storagetool::framework {
namespace {

struct Own {
  bool recursive = false;
  std::string output;
  int jobs = 0;
};
struct Group {
  std::string acl;
  std::vector<std::string> tags;
};
struct WithGroup {
  bool force = false;
  Group group;
};
// Shares the field name `recursive` with Own, so the case that binds it under RunOwn is wrong by
// struct type alone.
struct Other {
  bool recursive = false;
  LineWords url;
};

common::Result<> RunOwn(const Own&, RunContext&) { return {}; }
common::Result<> RunWithGroup(const WithGroup&, RunContext&) { return {}; }

const OptionSpec kR{.name = "r", .type = OptionType::Bool};
const OptionSpec kO{.name = "o", .type = OptionType::Text, .dflt = "out"};
const OptionSpec kJ{.name = "j", .type = OptionType::Int, .dflt = "5"};
const OptionSpec kF{.name = "f", .type = OptionType::Bool};
const OptionSpec kAcl{.name = "acl", .type = OptionType::Text};
const OptionSpec kTag{.name = "tag", .type = OptionType::Texts};
const OptionSpec kPage{.name = "page-only", .syntax = " [-x]"};

// The options land in the run's struct, with the declared defaults, also
// into the members of a group struct the command holds.
TEST(TypedArgsTest, OptionsFillTheirFields) {
  const CommandSpec own{.word = "demo-own",
                        .options = {On(kR, &Own::recursive), On(kO, &Own::output), On(kJ, &Own::jobs), &kPage},
                        .run = RunOwn};
  Own args;
  FlagSet flags;
  DeclareOptions(own, {}, {}, &args, flags);
  // The defaults are in the struct before anything is parsed.
  EXPECT_EQ(args.output, "out");
  EXPECT_EQ(args.jobs, 5);
  ASSERT_TRUE(flags.Parse({"-r", "-j=3", "vlt://b"}));
  EXPECT_TRUE(args.recursive);
  EXPECT_EQ(args.jobs, 3);
  EXPECT_EQ(flags.Args(), std::vector<std::string>{"vlt://b"});

  const CommandSpec grouped{
      .word = "demo-group",
      .options = {On(kF, &WithGroup::force), On(kAcl, &WithGroup::group, &Group::acl),
                  On(kTag, &WithGroup::group, &Group::tags)},
      .run = RunWithGroup};
  WithGroup g;
  FlagSet gflags;
  DeclareOptions(grouped, {}, {}, &g, gflags);
  // A value may follow as the next word or after "=". Only the first "=" separates, so `-tag=b=2`
  // gives "b=2", and the repeated option appends in order.
  ASSERT_TRUE(gflags.Parse({"-f", "-acl=private", "-tag", "a=1", "-tag=b=2"}));
  EXPECT_TRUE(g.force);
  EXPECT_EQ(g.group.acl, "private");
  EXPECT_EQ(g.group.tags, (std::vector<std::string>{"a=1", "b=2"}));
  // An entry without a field is not a fault in itself: `own` lists kPage and still gives an empty
  // list.
  EXPECT_TRUE(BindingFaults(own).empty());
  EXPECT_TRUE(BindingFaults(grouped).empty());
}

TEST(TypedArgsTest, FaultsOfAnOptionListAreNamed) {
  // On() accepts this option for a bool member because it checks the member's type and not the
  // option's, so the mismatch is left for BindingFaults to find.
  const OptionSpec textR{.name = "r", .type = OptionType::Text};
  struct Case {
    CommandSpec spec;
    std::string fault;
  } cases[] = {
      {{.word = "x", .options = {On(kR, &Other::recursive)}, .run = RunOwn},
       "x -r: bound to another command's arguments"},
      {{.word = "x", .options = {On(textR, &Own::recursive)}, .run = RunOwn}, "x -r: bound to a field of another type"},
      {{.word = "x", .options = {&kR}, .run = RunOwn}, "x -r: parsed but bound to no field"},
      {{.word = "x", .words = UrlIn<&Other::url>(), .run = RunOwn}, "x words: bound to another command's arguments"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BindingFaults(c.spec), std::vector<std::string>{c.fault});
  }
}

}  // namespace
}  // namespace orvex::storagetool::framework
