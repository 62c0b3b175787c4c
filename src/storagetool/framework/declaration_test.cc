/*
 * Checks the declaration code with small made-up commands, comparing whole help pages as text. The
 * first tests vary the row's constraints and the tool-wide features over one command, and look at
 * how parsing and showing differ. Later ones cover shared options that take a command's own help,
 * and run a real flag parse to see which payer option is accepted. The expected strings include
 * the blank lines, so a change of page layout shows up here.
 */
#include "storagetool/framework/declaration.h"

#include <gtest/gtest.h>

#include "storagetool/framework/declared_options.h"
#include "storagetool/framework/shared_options.h"

namespace orvex::storagetool::framework {
namespace {

std::string Filled() { return "a|b"; }

const OptionSpec kTight{.name = "acl", .type = OptionType::Bool, .syntax = " [-acl]",
                        .help = {{"-acl", "show acl"}}, .tight = true};
// The feature key lets a row entry named "fs" withhold this option; kTight has none and stays on
// the page.
const OptionSpec kRowOption{.name = "fs", .type = OptionType::Bool, .syntax = " [-fs]",
                            .help = {{"-fs", "posix"}}, .featureKey = "fs"};
// It has no syntax part, so it appears among the entries but not in the syntax line. Its help
// becomes "one of [a|b]" through Filled.
const OptionSpec kFilled{.name = "sc", .type = OptionType::Text, .help = {{"-sc=xxx", "one of [{}]"}},
                         .fillHelp = Filled};
// The options are listed by address, once for the syntax line and once for the entries, so both
// read the same objects.
const CommandSpec kSpec{
    .word = "demo",
    .summary = "a demo",
    .syntax = {{"Syntax:", {"vlt://b"}, {&kTight, &kRowOption, &shared::kPayer}}},
    .options = {&kTight, &kRowOption, &kFilled, &shared::kPayer},
};

// No console is passed, so the page goes to the process's own and can be captured from stdout.
// Each capture must be closed by GetCapturedStdout before the next one starts.
std::string Page(const ConstraintMap& params, const ConstraintMap& globals) {
  const i18n::PrinterWrapper english(i18n::LanguageTag::English);
  testing::internal::CaptureStdout();
  PrintHelpPage(kSpec, english, params, globals);
  return testing::internal::GetCapturedStdout();
}

// Syntax parts and entries follow the row's constraints and the tool-wide
// features; a tight entry runs into the next one.
TEST(DeclarationTest, HelpPageFollowsTheCloudType) {
  // The text stops inside the syntax line, so that each case can append the optional parts it
  // expects.
  const std::string head = "Summary:\n  a demo\n\nSyntax:\n  vltutil demo vlt://b [-acl]";
  // One newline at the end, where the other entries have two: this is the missing blank line of a
  // tight entry.
  const std::string tight = "  -acl\n    show acl\n";
  const std::string fs = "  -fs\n    posix\n\n";
  const std::string sc = "  -sc=xxx\n    one of [a|b]\n\n";
  const std::string payer = "  -payer=xxx\n    request payer,possible values are [requester]\n\n";
  struct Case {
    const char* name;
    ConstraintMap params, globals;
    std::string want;
  } cases[] = {
      {"all offered", {}, {{"payer", true}},
       head + " [-fs] [-payer=xxx]\n\nOptions:\n" + tight + fs + sc + payer},
      {"row withholds fs", {{"fs", false}}, {{"payer", true}},
       head + " [-payer=xxx]\n\nOptions:\n" + tight + sc + payer},
      {"payer off", {}, {{"payer", false}}, head + " [-fs]\n\nOptions:\n" + tight + fs + sc},
      {"payer unknown is not shown", {}, {}, head + " [-fs]\n\nOptions:\n" + tight + fs + sc},
  };
  for (const Case& c : cases) EXPECT_EQ(Page(c.params, c.globals), c.want) << c.name;
}

// An option is parsed unless withheld: a tool-wide feature missing from the
// configuration does not withhold it, only one switched off does.
TEST(DeclarationTest, DeclaredAndShownDifferOnlyForAMissingFeature) {
  // With no entry for "payer", Declared falls back to accepting the option, while Shown needs an
  // entry that is true.
  EXPECT_TRUE(Declared(shared::kPayer, {}, {}));
  EXPECT_FALSE(Shown(shared::kPayer, {}, {}));
  EXPECT_FALSE(Declared(shared::kPayer, {}, {{"payer", false}}));
  EXPECT_FALSE(Declared(kRowOption, {{"fs", false}}, {}));
  EXPECT_TRUE(Declared(kTight, {{"acl", false}}, {})) << "no feature key: the row cannot withhold it";
}

TEST(DeclarationTest, HelpKeysAreFilledBeforeTranslation) {
  const auto keys = HelpKeys(kSpec);
  EXPECT_NE(std::find(keys.begin(), keys.end(), "one of [a|b]"), keys.end());
  // Comparing addresses proves that the declaration refers to the shared option itself and not to
  // a copy.
  EXPECT_EQ(FindOption(kSpec, "payer"), &shared::kPayer);
  EXPECT_EQ(FindOption(kSpec, "nosuch"), nullptr);
}

// Each constant is a separate copy, so wording the help here does not touch other commands that
// use the same shared option.
const OptionSpec kBatchR = Described(shared::Recursive(), "batch demo by prefix");
const OptionSpec kBatchF = Described(shared::Force(), "no questions");
const OptionSpec kBatchFr = Described(shared::ForceRecord(), "records for one");
const OptionSpec kBatchO = Described(shared::OutputDir(), "the output dir");
const OptionSpec kBatchJ = Described(shared::Jobs(), "the jobs");
// The two lists are ordered differently on purpose of the check: -fr ends the syntax line but
// comes third among the entries.
const CommandSpec kBatchSpec{
    .word = "demo-batch",
    .summary = "a batch demo",
    .syntax = {{"Syntax 1:", {"vlt://b/[prefix]"}, {&kBatchR, &kBatchF, &kBatchJ, &kBatchO, &kBatchFr}}},
    .options = {&kBatchR, &kBatchF, &kBatchFr, &kBatchJ, &kBatchO},
};

// A shared option keeps its name, syntax part and option text; the command
// words its help.
TEST(DeclarationTest, SharedBatchOptionsTakeTheCommandsHelp) {
  const i18n::PrinterWrapper english(i18n::LanguageTag::English);
  testing::internal::CaptureStdout();
  // Both maps are empty, so these options must show without any feature being switched on.
  PrintHelpPage(kBatchSpec, english, {}, {});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Summary:\n  a batch demo\n\nSyntax 1:\n  vltutil demo-batch vlt://b/[prefix] -r [-f] [-j=1] [-o=xxx] "
            "[-fr]\n\nOptions:\n  -r\n    batch demo by prefix\n\n  -f\n    no questions\n\n  -fr\n    records "
            "for one\n\n  -j=1\n    the jobs\n\n  -o=xxx\n    the output dir\n\n");
  EXPECT_EQ(shared::Recursive().help.front().help, "") << "the shared value itself is left as it was";
}

// A payer shown on the page only is refused as an unknown option, as the
// commands that send none always did; the parsed one is taken.
TEST(DeclarationTest, PayerShownOnlyIsNotParsed) {
  const CommandSpec parsed{.word = "demo-parsed", .options = {&shared::kPayer}};
  const CommandSpec shown{.word = "demo-shown", .options = {&shared::kPayerShown}};
  // The feature decides whether the page shows it, just as for the parsed one; the parse below is
  // where they part.
  EXPECT_TRUE(Shown(shared::kPayerShown, {}, {{"payer", true}}));
  EXPECT_FALSE(Shown(shared::kPayerShown, {}, {{"payer", false}}));
  struct Case {
    const CommandSpec& spec;
    bool accepted;
  } cases[] = {{parsed, true}, {shown, false}};
  for (const Case& c : cases) {
    // A fresh flag set for each case keeps the first command's -payer from being known to the
    // second.
    FlagSet flags;
    std::string payer;
    // With null args no member can be bound, so the `payer` pointer is the only place a value can
    // go. The feature is on for both cases, which leaves the option's own declaration to decide.
    DeclareOptions(c.spec, {}, {{"payer", true}}, nullptr, flags, &payer);
    const bool ok = flags.Parse({"-payer=requester"}).has_value();
    EXPECT_EQ(ok, c.accepted) << c.spec.word;
    // A refused line must also leave the target empty.
    EXPECT_EQ(payer, c.accepted ? "requester" : "") << c.spec.word;
  }
}

// A declaration without description (its usage line is empty) asks the
// catalogue for no empty text.
TEST(DeclarationTest, HelpKeysLeaveOutEmptyTexts) {
  const CommandSpec bare{.word = "bare", .options = {&kTight}};
  // Description and summary are both empty here, so the single option's help is the whole list.
  EXPECT_EQ(HelpKeys(bare), std::vector<std::string>{"show acl"});
}

}  // namespace
}  // namespace orvex::storagetool::framework
