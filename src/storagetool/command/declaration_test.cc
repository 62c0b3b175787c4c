#include "storagetool/command/declaration.h"

#include <gtest/gtest.h>

#include "storagetool/command/declared_recursive.h"
#include "storagetool/command/shared_options.h"

namespace orvex::storagetool::command {
namespace {

std::string Filled() { return "a|b"; }

const OptionSpec kTight{.name = "acl", .type = OptionType::Bool, .syntax = " [-acl]",
                        .help = {{"-acl", "show acl"}}, .tight = true};
const OptionSpec kRowOption{.name = "fs", .type = OptionType::Bool, .syntax = " [-fs]",
                            .help = {{"-fs", "posix"}}, .featureKey = "fs"};
const OptionSpec kFilled{.name = "sc", .type = OptionType::Text, .help = {{"-sc=xxx", "one of [{}]"}},
                         .fillHelp = Filled};
const CommandSpec kSpec{
    .word = "demo",
    .summary = "a demo",
    .syntax = {{"Syntax:", {"vlt://b"}, {&kTight, &kRowOption, &shared::kPayer}}},
    .options = {&kTight, &kRowOption, &kFilled, &shared::kPayer},
};

std::string Page(const ConstraintMap& params, const ConstraintMap& globals) {
  const i18n::PrinterWrapper english(i18n::LanguageTag::English);
  testing::internal::CaptureStdout();
  PrintHelpPage(kSpec, english, params, globals);
  return testing::internal::GetCapturedStdout();
}

// Syntax parts and entries follow the row's constraints and the tool-wide
// features; a tight entry runs into the next one.
TEST(DeclarationTest, HelpPageFollowsTheCloudType) {
  const std::string head = "Summary:\n  a demo\n\nSyntax:\n  vltutil demo vlt://b [-acl]";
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
  EXPECT_TRUE(Declared(shared::kPayer, {}, {}));
  EXPECT_FALSE(Shown(shared::kPayer, {}, {}));
  EXPECT_FALSE(Declared(shared::kPayer, {}, {{"payer", false}}));
  EXPECT_FALSE(Declared(kRowOption, {{"fs", false}}, {}));
  EXPECT_TRUE(Declared(kTight, {{"acl", false}}, {})) << "no feature key: the row cannot withhold it";
}

TEST(DeclarationTest, HelpKeysAreFilledBeforeTranslation) {
  const auto keys = HelpKeys(kSpec);
  EXPECT_NE(std::find(keys.begin(), keys.end(), "one of [a|b]"), keys.end());
  EXPECT_EQ(FindOption(kSpec, "payer"), &shared::kPayer);
  EXPECT_EQ(FindOption(kSpec, "nosuch"), nullptr);
}

const OptionSpec kBatchR = Described(shared::Recursive(), "batch demo by prefix");
const OptionSpec kBatchF = Described(shared::Force(), "no questions");
const OptionSpec kBatchFr = Described(shared::ForceRecord(), "records for one");
const OptionSpec kBatchO = Described(shared::OutputDir(), "the output dir");
const OptionSpec kBatchJ = Described(shared::Jobs(), "the jobs");
const CommandSpec kBatchSpec{
    .word = "demo-batch",
    .summary = "a batch demo",
    .syntax = {{"Syntax 1:", {"vlt://b/[prefix]"}, {&kBatchR, &kBatchF, &kBatchJ, &kBatchO, &kBatchFr}}},
    .options = {&kBatchR, &kBatchF, &kBatchFr, &kBatchJ, &kBatchO},
    .make = MakeDeclaredRecursive,
};

// A shared option keeps its name, syntax part and option text; the command
// words its help.
TEST(DeclarationTest, SharedBatchOptionsTakeTheCommandsHelp) {
  const i18n::PrinterWrapper english(i18n::LanguageTag::English);
  testing::internal::CaptureStdout();
  PrintHelpPage(kBatchSpec, english, {}, {});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Summary:\n  a batch demo\n\nSyntax 1:\n  vltutil demo-batch vlt://b/[prefix] -r [-f] [-j=1] [-o=xxx] "
            "[-fr]\n\nOptions:\n  -r\n    batch demo by prefix\n\n  -f\n    no questions\n\n  -fr\n    records "
            "for one\n\n  -j=1\n    the jobs\n\n  -o=xxx\n    the output dir\n\n");
  EXPECT_EQ(shared::Recursive().help.front().help, "") << "the shared value itself is left as it was";
}

// Bound options land in the base's fields, which its own logic reads, and
// read by name all the same; an option bound to a field of another type is
// kept by name only.
TEST(DeclarationTest, BoundOptionsAreParsedIntoTheirFields) {
  OptionValues values;
  bool recursive = false, wrongType = false;
  values.Bind("r", &recursive);
  values.Bind("o", &wrongType);
  FlagSet flags;
  DeclareOptions(kBatchSpec, {}, {}, values, nullptr, flags);
  ASSERT_TRUE(flags.Parse({"-r", "-j=3", "-o=out", "vlt://b/p"}));
  EXPECT_TRUE(recursive);
  EXPECT_TRUE(values.Flag("r"));
  EXPECT_FALSE(values.Flag("f"));
  EXPECT_EQ(values.Int("j"), 3);
  EXPECT_EQ(values.Text("o"), "out");
  EXPECT_FALSE(wrongType);
}

// The recursive form holds the batch options in the base's fields, each run
// starting from the defaults, not from the previous run's values.
TEST(DeclarationTest, RecursiveFormResetsItsFieldsEveryRun) {
  auto made = MakeDeclared(kBatchSpec);
  auto* cmd = dynamic_cast<RecursiveCommand*>(made.get());
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(SpecOf(*made), &kBatchSpec);
  struct Run {
    std::vector<std::string> words;
    bool recursive, force, forceRecord;
    int jobs;
    std::string outDir;
  } runs[] = {
      {{"-r", "-f", "-fr", "-j=4", "-o=dir", "vlt://b"}, true, true, true, 4, "dir"},
      {{"vlt://b"}, false, false, false, 0, ""},
  };
  for (const Run& r : runs) {
    cmd->flagSet = FlagSet();
    cmd->defineOptions(cmd->flagSet);
    ASSERT_TRUE(cmd->flagSet.Parse(r.words));
    EXPECT_EQ(cmd->recursive, r.recursive);
    EXPECT_EQ(cmd->force, r.force);
    EXPECT_EQ(cmd->forceRecord, r.forceRecord);
    EXPECT_EQ(cmd->jobs, r.jobs);
    EXPECT_EQ(cmd->outDir, r.outDir);
  }
}

// A payer shown on the page only is refused as an unknown option, as the
// commands that send none always did; the parsed one is taken.
TEST(DeclarationTest, PayerShownOnlyIsNotParsed) {
  const CommandSpec parsed{.word = "demo-parsed", .options = {&shared::kPayer}};
  const CommandSpec shown{.word = "demo-shown", .options = {&shared::kPayerShown}};
  EXPECT_TRUE(Shown(shared::kPayerShown, {}, {{"payer", true}}));
  EXPECT_FALSE(Shown(shared::kPayerShown, {}, {{"payer", false}}));
  struct Case {
    const CommandSpec& spec;
    bool accepted;
  } cases[] = {{parsed, true}, {shown, false}};
  for (const Case& c : cases) {
    DeclaredCommand command(c.spec);
    FlagSet flags;
    command.defineOptions(flags);
    testing::internal::CaptureStdout();
    const bool ok = flags.Parse({"-payer=requester"}).has_value();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ok, c.accepted) << c.spec.word;
  }
}

// A declaration without description (its usage line is empty) asks the
// catalogue for no empty text.
TEST(DeclarationTest, HelpKeysLeaveOutEmptyTexts) {
  const CommandSpec bare{.word = "bare", .options = {&kTight}};
  EXPECT_EQ(HelpKeys(bare), std::vector<std::string>{"show acl"});
}

std::vector<std::string> seenTags;
common::Result<> KeepTags(Invocation& in) {
  seenTags = in.options.Texts("tag");
  return {};
}

// A repeatable option hands every value to the handler in the order typed;
// one never typed is empty.
TEST(DeclarationTest, RepeatedTextOptionKeepsEveryValue) {
  const OptionSpec tag{.name = "tag", .type = OptionType::Texts, .help = {{"-tag=xxx", "a tag"}}};
  const CommandSpec spec{.word = "tags", .options = {&tag}, .run = KeepTags};
  using Words = std::vector<std::string>;
  const struct {
    Words words, want;
  } cases[] = {
      {{"-tag", "a=1", "-tag=b=2", "vlt://x"}, {"a=1", "b=2"}},
      {{"vlt://x"}, {}},
  };
  for (const auto& c : cases) {
    DeclaredCommand cmd(spec);
    cmd.defineOptions(cmd.flagSet);
    ASSERT_TRUE(cmd.flagSet.Parse(c.words));
    seenTags = {"stale"};
    ASSERT_TRUE(cmd.runAction());
    EXPECT_EQ(seenTags, c.want);
  }
}

// A base of its own below the recursive one: its fields are bound besides
// the batch options, and every run starts from the defaults.
struct WithOwnField : RecursiveCommand {
  using RecursiveCommand::RecursiveCommand;
  void bindOptions(OptionValues& values) { values.Bind("own", &own); }
  std::string own;
};
const OptionSpec kOwn{.name = "own", .type = OptionType::Text, .dflt = "none"};
const CommandSpec kOwnSpec{
    .word = "demo-own",
    .options = {&kBatchR, &kOwn},
    .make = MakeDeclaredRecursiveAs<WithOwnField>,
};

TEST(DeclarationTest, RecursiveFormOnABaseBindsItsOwnFields) {
  auto made = MakeDeclared(kOwnSpec);
  auto* cmd = dynamic_cast<WithOwnField*>(made.get());
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(SpecOf(*made), &kOwnSpec);
  struct Run {
    std::vector<std::string> words;
    bool recursive;
    std::string own;
  } runs[] = {{{"-r", "-own=x", "vlt://b"}, true, "x"}, {{"vlt://b"}, false, "none"}};
  for (const Run& r : runs) {
    cmd->flagSet = FlagSet();
    cmd->defineOptions(cmd->flagSet);
    ASSERT_TRUE(cmd->flagSet.Parse(r.words));
    EXPECT_EQ(cmd->recursive, r.recursive);
    EXPECT_EQ(cmd->own, r.own);
  }
}

// A page may set its last entries apart with one more blank line, after an
// option or as an option of no entries of its own.
TEST(DeclarationTest, GapAfterAnOptionAddsOneBlankLine) {
  const OptionSpec gapped{.name = "a", .type = OptionType::Bool, .help = {{"-a", "first"}}, .gapAfter = true};
  const OptionSpec gap{.gapAfter = true};
  const OptionSpec last{.name = "b", .type = OptionType::Bool, .help = {{"-b", "second"}}};
  const i18n::PrinterWrapper english(i18n::LanguageTag::English);
  struct Case {
    std::vector<DeclaredOption> options;
    std::string want;
  } cases[] = {
      {{&gapped, &last}, "  -a\n    first\n\n\n  -b\n    second\n\n"},
      {{&last, &gap}, "  -b\n    second\n\n\n"},
  };
  for (const Case& c : cases) {
    const CommandSpec spec{.word = "demo-gap", .summary = "gaps", .options = c.options};
    testing::internal::CaptureStdout();
    PrintHelpPage(spec, english, {}, {});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Summary:\n  gaps\n\nOptions:\n" + c.want);
    for (const std::string& key : HelpKeys(spec)) EXPECT_FALSE(key.empty()) << "a gap asks the catalogue for nothing";
  }
}


// Some pages run their entries straight after the syntax, some leave a
// blank line under the heading.
TEST(DeclarationTest, OptionsHeadingVariants) {
  const std::string head = "Summary:\n  s\n\n";
  const std::string entry = "  -acl\n    show acl\n";
  const struct {
    const char* name;
    bool headless, gap;
    std::string want;
  } cases[] = {
      {"heading", false, false, head + "Options:\n" + entry},
      {"headless", true, false, head + entry},
      {"gap under heading", false, true, head + "Options:\n\n" + entry},
  };
  const i18n::PrinterWrapper english(i18n::LanguageTag::English);
  for (const auto& c : cases) {
    const CommandSpec spec{.word = "bare", .summary = "s", .options = {&kTight}, .headlessOptions = c.headless,
                           .gapUnderOptionsHeading = c.gap};
    testing::internal::CaptureStdout();
    PrintHelpPage(spec, english, {}, {});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.want) << c.name;
  }
}

// A syntax line: "vltutil", the word, placeholders as printed, options by
// their declared names (bracketed when optional), then the tail parts the
// cloud type offers.
TEST(DeclarationTest, SyntaxLineIsBuiltFromTheDeclaration) {
  const OptionSpec method{.name = "method", .type = OptionType::Text};
  const OptionSpec renamed{.name = "tagging", .type = OptionType::Text};
  const std::vector<const OptionSpec*> tail = {&kRowOption, &shared::kPayer};
  struct Case {
    const char* name;
    std::vector<SyntaxWord> words;
    std::vector<const OptionSpec*> tail;
    ConstraintMap params;
    std::string want;
  } cases[] = {
      {"word alone", {}, {}, {}, "vltutil demo"},
      {"placeholders", {"vlt://bucket[/key]", "file_url|folder_url"}, {}, {},
       "vltutil demo vlt://bucket[/key] file_url|folder_url"},
      {"optional flag and value", {Opt(kTight), Opt(kFilled, "xxx")}, {}, {}, "vltutil demo [-acl] [-sc=xxx]"},
      {"required value and flag", {Req(method, "xxx"), Req(shared::Recursive())}, {}, {},
       "vltutil demo -method=xxx -r"},
      {"the declared name is printed", {Opt(renamed, "1")}, {}, {}, "vltutil demo [-tagging=1]"},
      {"an empty word keeps its space", {"vlt://b", "", Opt(shared::kConfig, "xxx")}, {}, {},
       "vltutil demo vlt://b  [-config=xxx]"},
      {"the tail follows the words", {"vlt://b"}, tail, {}, "vltutil demo vlt://b [-fs] [-payer=xxx]"},
      {"the row withholds a tail part, not a word", {Opt(kRowOption)}, tail, {{"fs", false}},
       "vltutil demo [-fs] [-payer=xxx]"},
  };
  for (const Case& c : cases) {
    const SyntaxSpec s{.heading = "Syntax:", .words = c.words, .options = c.tail};
    EXPECT_EQ(SyntaxLine(kSpec, s, c.params, {{"payer", true}}), c.want) << c.name;
  }
}

// A syntax block tied to a tool-wide feature is left out while it is off
// or not named.
TEST(DeclarationTest, SyntaxBlockFollowsItsFeature) {
  const CommandSpec spec{
      .word = "demo", .summary = "s", .syntax = {{"Syntax 1:", {"one"}}, {"Syntax 2:", {"two"}, {}, "refreshAKSK"}}};
  const std::string one = "Summary:\n  s\n\nSyntax 1:\n  vltutil demo one\n\n";
  const struct {
    ConstraintMap globals;
    std::string want;
  } cases[] = {
      {{{"refreshAKSK", true}}, one + "Syntax 2:\n  vltutil demo two\n\n"},
      {{{"refreshAKSK", false}}, one},
      {{}, one},
  };
  const i18n::PrinterWrapper english(i18n::LanguageTag::English);
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    PrintHelpPage(spec, english, {}, c.globals);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.want);
  }
}


// A syntax block with a feature key leaves the page with the row's
// constraint; the others stay.
TEST(DeclarationTest, SyntaxBlockFollowsTheRow) {
  const CommandSpec spec{
      .word = "demo",
      .summary = "s",
      .syntax = {{"Syntax 1:", {"a"}, {}}, {.heading = "Syntax 2:", .words = {"-x"}, .featureKey = "x"}}};
  const i18n::PrinterWrapper english(i18n::LanguageTag::English);
  const std::string both = "Summary:\n  s\n\nSyntax 1:\n  vltutil demo a\n\nSyntax 2:\n  vltutil demo -x\n\n";
  const std::string first = "Summary:\n  s\n\nSyntax 1:\n  vltutil demo a\n\n";
  for (const auto& [params, want] : {std::pair<ConstraintMap, std::string>{{}, both}, {{{"x", false}}, first}}) {
    testing::internal::CaptureStdout();
    PrintHelpPage(spec, english, params, {});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), want);
  }
}

}  // namespace
}  // namespace orvex::storagetool::command
