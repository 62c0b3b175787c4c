/*
 * Checks the help pages of cp, sync and mv, and the parse behind them, against the feature
 * configuration in force. A test first publishes a configuration, then prints a page or parses a
 * command line while standard output is captured, and compares the text. Configuration and
 * language are shared by the whole process, so the fixture resets both after each test. Pages and
 * parser are driven from the same declarations, which lets the tests check that an option withheld
 * from a page is refused on the command line too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "storagetool/framework/features/feature_config.h"
#include "storagetool/framework/i18n/printer.h"
#include "storagetool/commands/transfers/cp.h"
#include "storagetool/framework/client_setup.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/command.h"
#include "storagetool/commands/transfers/mv.h"
#include "storagetool/commands/transfers/sync.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

namespace {

// The built-in row of this edition, with `withheld` as the constraints of
// cp, sync and mv.
void PublishWithheld(const std::vector<std::string>& withheld, bool payer = true) {
  // A fatal assertion returns only from the function it stands in, and works only in one returning
  // void, so this helper cannot hand back a value.
  auto config = features::FeatureConfigGlobal("osk");
  ASSERT_TRUE(config);
  // The three commands get the same list, even for a name such as "recover" that only the cp page
  // shows.
  for (const char* name : {"cp", "sync", "mv"}) config->Features[name].ParamConstraints = withheld;
  // The payer option depends on a tool-wide feature, not on a command's constraints, hence the
  // separate argument.
  config->GlobalFeatures["payer"].Enabled = payer;
  features::Publish(*config);
}

// The pages and commands of the three declarations, as the registry builds
// them.
template <const CommandSpec& spec>
void Page(const features::Constraints& c) {
  PrintHelpPage(spec, helpPrinter(), c.params, c.globals);
}
// Each call gives a new command, so no parsed state carries over from one case to the next.
template <const CommandSpec& spec>
std::shared_ptr<Command> Make() {
  return std::make_shared<Command>(spec);
}
// Taking the declaration as a template argument yields plain functions of one signature, which the
// case tables can store as function pointers.
constexpr auto printCpHelp = Page<kCp>;
constexpr auto printSyncHelp = Page<kSync>;
constexpr auto printMvHelp = Page<kMv>;
constexpr auto initCp = Make<kCp>;
constexpr auto initSync = Make<kSync>;
constexpr auto initMv = Make<kMv>;

// Only one capture of standard output may be active at a time, so the callback must not start
// another.
std::string Capture(const std::function<void()>& print) {
  testing::internal::CaptureStdout();
  print();
  return testing::internal::GetCapturedStdout();
}

// One option entry as the pages print it.
std::string Entry(const std::string& option, const std::string& description) {
  // The indents matter beyond this helper: two spaces mark an option line and four a description,
  // and the translation test finds descriptions by the four.
  return "  " + option + "\n    " + description + "\n\n";
}

// TearDown runs after a fatal assertion as well, so a failing test does not leave its language or
// withheld options to the next one.
class TransferHelpTest : public testing::Test {
 protected:
  void TearDown() override {
    i18n::SetCurrentLanguage("");
    features::Publish({});
  }
};

TEST_F(TransferHelpTest, PagesListTheirOptionsInOrder) {
  PublishWithheld({});
  // The list that must appear where the -sc description has its placeholder.
  const std::string scValues = "[standard|warm|cold|deep-archive]";
  const std::string credentials = " [-i=xxx] [-k=xxx] [-t=xxx] [-e=xxx]";
  struct Case {
    const char* name;
    void (*print)(const features::Constraints&);
    const char* command;
    std::vector<std::string> inOrder;  // each found after the one before
    std::vector<std::string> absent;
  };
  // Many pieces run from the end of one syntax line into the heading of the next, so an additional
  // tail between them breaks the match. A heading one past the last syntax, such as "Syntax 9:"
  // for cp, stands among the absent pieces to fix the number of lines.
  const Case cases[] = {
      {"cp", printCpHelp, "cp",
       {"Summary:\n  upload, download or copy objects\n\n",
        " [-fr] [-arcDir=xxx] [-o=xxx] [-sc=xxx] [-config=xxx]" + credentials + " [-payer=xxx]\n\nSyntax 2:",
        // the download lines end with -config already and take no -sc
        "[-fr] [-o=xxx] [-config=xxx]" + credentials + " [-payer=xxx]\n\nSyntax 5:", "Syntax 8:\n  vltutil cp -recover=xxx",
        "Options:\n", Entry("-dryRun", "conduct a dry run"),
        Entry("-encoding-type=url",
              "encoding of file names. The value is url. If this option is not specified, the file names are not "
              "encoded."),
        Entry("-recover", "recover the failed upload, download or copy tasks by task ID"),
        Entry("-f", "force mode, the progress will not be suspended while objects are to be uploaded, downloaded or "
                    "copied"),
        Entry("-acl=xxx",
              "the ACL of each object to be uploaded or copied, possible values are "
              "[private|public-read|public-read-write|bucket-owner-full-control]"),
        Entry("-sc=xxx", "the storage class of each object to be uploaded or copied, possible values are " + scValues),
        Entry("-include=*.xxx", "the objects whose names match this pattern will be included"),
        Entry("-delete", "delete VLT objects that no longer exist locally during incremental upload synchronization "
                         "(must be used with -u)"),
        Entry("-config=xxx", "the path to the custom config file when running this command"),
        Entry("-e=xxx", "endpoint"), Entry("-payer=xxx", "request payer,possible values are [requester]")},
       {"Syntax 9:"}},
      {"sync", printSyncHelp, "sync",
       {"Summary:\n  synchronize objects from the source to the destination\n\n",
        "[-arcDir=xxx] [-o=xxx] [-sc=xxx] [-config=xxx]" + credentials + "\n\nSyntax 2:",
        "[-o=xxx] [-cpd=xxx] [-config=xxx]" + credentials + "\n\nSyntax 4:", "Options:\n",
        Entry("-dryRun", "conduct a dry run"),
        Entry("-cpd=xxx", "the directory where the part records reside, used to record the synchronization progress"),
        Entry("-sc=xxx", "the storage class of each object to be uploaded or copied, possible values are " + scValues),
        Entry("-delete", "delete VLT objects that no longer exist locally during incremental upload synchronization"),
        Entry("-f", "skip the confirmation prompt when using -delete; without this flag, a confirmation is required "
                    "before deleting"),
        Entry("-config=xxx", "the path to the custom config file when running this command"),
        Entry("-e=xxx", "endpoint")},
       // sync offers no -payer on its page
       {"Syntax 5:", "-payer", "-recover"}},
      {"mv", printMvHelp, "mv",
       {"Summary:\n  move objects\n\n", "[-fr] [-o=xxx] [-sc=xxx] [-config=xxx]" + credentials + " [-payer=xxx]\n",
        "Syntax 2:\n  vltutil mv", "[-cpd=xxx] [-o=xxx] [-sc=xxx] [-config=xxx]" + credentials + " [-payer=xxx]\n",
        "Options:\n", Entry("-r", "batch move objects by prefix"),
        Entry("-acl=xxx",
              "the ACL of each object to be moved, possible values are "
              "[private|public-read|public-read-write|bucket-owner-full-control]"),
        Entry("-sc=xxx", "the storage class of each object to be moved, possible values are " + scValues),
        Entry("-include=*.xxx", "the to be moved objects whose names match this pattern will be included"),
        Entry("-config=xxx", "the path to the custom config file when running this command"),
        Entry("-payer=xxx", "request payer,possible values are [requester]")},
       {"Syntax 3:", "-recover", "-tempFileDir"}},
  };
  for (const Case& c : cases) {
    const std::string page = Capture([&] { c.print(features::GetFeatureConstrains(c.command)); });
    // The search position only moves forward. If "Options:\n", nine characters long, is found at
    // 40, the next piece is sought from 49, so a piece that occurs only earlier on the page counts
    // as missing.
    size_t at = 0;
    for (const std::string& piece : c.inOrder) {
      const size_t found = page.find(piece, at);
      ASSERT_NE(found, std::string::npos) << c.name << ": missing, or out of order: " << piece << "\n" << page;
      at = found + piece.size();
    }
    // Absent pieces are sought over the whole page, syntax lines and option list alike.
    for (const std::string& piece : c.absent) EXPECT_EQ(page.find(piece), std::string::npos) << c.name << ": " << piece;
  }
}

TEST_F(TransferHelpTest, WithheldOptionsLeaveThePages) {
  PublishWithheld({"sc", "recover"}, /*payer=*/false);
  const std::string cp = Capture([] { printCpHelp(features::GetFeatureConstrains("cp")); });
  // Recovery is the eighth and last syntax of cp, so withholding it leaves the numbering of the
  // first seven unchanged.
  EXPECT_NE(cp.find("Syntax 7:"), std::string::npos);
  // These are bare fragments, so one left in either a syntax line or an option entry is caught.
  for (const char* gone : {"Syntax 8:", "-recover", "-sc", "-payer"}) {
    EXPECT_EQ(cp.find(gone), std::string::npos) << gone << "\n" << cp;
  }
  EXPECT_NE(cp.find("[-o=xxx] [-config=xxx] [-i=xxx]"), std::string::npos) << cp;
  for (auto print : {printSyncHelp, printMvHelp}) {
    // The constraints of mv serve for the sync page as well, since both commands were published
    // with the same list.
    const std::string page = Capture([&] { print(features::GetFeatureConstrains("mv")); });
    EXPECT_EQ(page.find("-sc"), std::string::npos) << page;
  }
}

TEST_F(TransferHelpTest, ChinesePagesTranslateHeadingsAndDescriptions) {
  PublishWithheld({});
  // The translations are loaded before the language is chosen; TearDown resets the language but
  // does not unload them.
  i18n::SetI18nStrings();
  i18n::SetCurrentLanguage("chinese");
  const std::string cp = Capture([] { printCpHelp(features::GetFeatureConstrains("cp")); });
  for (const std::string& piece :
       {std::string("摘要：\n  上传、下载或复制对象\n\n语法一：\n  vltutil cp file_url"), std::string("语法八："),
        std::string("选项：\n"), Entry("-dryRun", "模拟运行"),
        Entry("-sc=xxx", "待上传或复制对象的存储类型，支持的值：[standard|warm|cold|deep-archive]"),
        Entry("-strict-url", "复制对象时严格匹配路径")}) {
    EXPECT_NE(cp.find(piece), std::string::npos) << piece << "\n" << cp;
  }
  const std::string mv = Capture([] { printMvHelp(features::GetFeatureConstrains("mv")); });
  EXPECT_NE(mv.find(Entry("-f", "强制操作，不进行询问提示")), std::string::npos) << mv;
  const std::string sync = Capture([] { printSyncHelp(features::GetFeatureConstrains("sync")); });
  EXPECT_NE(sync.find(Entry("-o=xxx", "结果清单文件的保存目录，用于记录同步的结果")), std::string::npos) << sync;
  // A description whose key is one character off the catalogue's stays in
  // English: every description of the three pages has its translation.
  for (const std::string* page : {&cp, &mv, &sync}) {
    std::istringstream lines(*page);
    for (std::string line; std::getline(lines, line);) {
      // Headings and option lines have less indent and are passed over, as flags stay the same in
      // either language.
      if (!line.starts_with("    ")) continue;
      // In UTF-8 every byte of a Chinese character has its high bit set, so a single one marks the
      // line as translated. "    endpoint" has none and would be reported. The mask gives the same
      // answer whether char is signed or not.
      const bool ascii = std::all_of(line.begin(), line.end(), [](char c) { return (c & 0x80) == 0; });
      EXPECT_FALSE(ascii) << "untranslated: " << line;
    }
  }
}

// A withheld option is refused by the parse, which shows the page and the
// flag error before anything is read or sent.
TEST_F(TransferHelpTest, WithheldOptionsAreRefused) {
  // The same setting as in the page test above, so what disappears there is what must be refused
  // here.
  PublishWithheld({"sc", "recover"}, /*payer=*/false);
  struct Case {
    std::shared_ptr<Command> (*make)();
    std::vector<std::string> words;
    const char* message;
  };
  // The words start after the command name, and the withheld flag comes first so that words[0] can
  // label a failure. The -recover case needs no URLs, because the flag is refused before they
  // could matter.
  const Case cases[] = {
      {initCp, {"-sc=cold", "a.txt", "vlt://b/k"}, "Error: flag provided but not defined: -sc\n"},
      {initCp, {"-recover=task"}, "Error: flag provided but not defined: -recover\n"},
      {initCp, {"-payer=requester", "a.txt", "vlt://b/k"}, "Error: flag provided but not defined: -payer\n"},
      {initSync, {"-sc=warm", "d", "vlt://b/p"}, "Error: flag provided but not defined: -sc\n"},
      {initMv, {"-sc=warm", "vlt://b/a", "vlt://b/c"}, "Error: flag provided but not defined: -sc\n"},
  };
  for (const Case& c : cases) {
    auto command = c.make();
    // Default-constructed clients are enough, as the parse fails before any request.
    StorageClients clients;
    common::Result<> result;
    const std::string out = Capture([&] { result = command->parse(c.words, clients); });
    ASSERT_FALSE(result) << c.words[0];
    // The help page first; the refusal is the failure's, printed by the run loop.
    EXPECT_EQ(result.error().Error() + "\n", c.message) << c.words[0];
    EXPECT_EQ(result.error().kind, common::ErrKind::InvalidArgs) << c.words[0];
    EXPECT_TRUE(out.starts_with("Summary:")) << out;
    // The parse must not print its refusal itself, or the user would see it twice once the run
    // loop reports the failure.
    EXPECT_EQ(out.find("Error: "), std::string::npos) << c.words[0] << "\n" << out;
  }
}

}  // namespace
}  // namespace orvex::storagetool::commands::transfers
