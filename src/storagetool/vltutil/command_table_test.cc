#include "storagetool/vltutil/command_table.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "common/text.h"
#include "storagetool/framework/declared_options.h"
#include "storagetool/framework/command.h"
#include "storagetool/framework/features/feature_config.h"
#include "storagetool/framework/i18n/catalogue.h"
#include "storagetool/framework/i18n/printer.h"
#include "storagetool/framework/shared_options.h"

namespace orvex::storagetool::vltutil {
namespace {

std::string HelpPage(framework::Command& c, framework::i18n::LanguageTag tag) {
  framework::i18n::SetCurrentTag(tag);
  testing::internal::CaptureStdout();
  c.printHelp();
  return testing::internal::GetCapturedStdout();
}

// A help text the catalogue translates must come out translated: a page that
// fills a placeholder after the look-up, or whose text drifted from the
// catalogue's key, prints English under Chinese.
TEST(CommandTableTest, EveryCataloguedHelpTextIsPrintedInChinese) {
  framework::SetCommandRegistry(CommandTable());
  ASSERT_TRUE(framework::features::SetDefaultFeatureMap("osk"));
  framework::i18n::SetI18nStrings();
  for (const framework::CommandSpec* spec : CommandTable()) {
    framework::Command c(*spec);
    const std::string english = HelpPage(c, framework::i18n::LanguageTag::English);
    const std::string chinese = HelpPage(c, framework::i18n::LanguageTag::Chinese);
    std::istringstream lines(english);
    for (std::string line; std::getline(lines, line);) {
      const std::string text(common::TrimSpace(line));
      if (const std::string* translated = framework::i18n::ChineseText(text)) {
        EXPECT_NE(chinese.find(*translated), std::string::npos) << spec->word << ": " << text;
      }
    }
  }
  framework::i18n::SetCurrentTag(framework::i18n::LanguageTag::English);
}

// A syntax line names only options its command declares (the same entry
// the option table holds), or -config in its words, which every command
// parses: an option dropped from a declaration cannot stay on its page.
TEST(CommandTableTest, SyntaxLinesNameDeclaredOptionsOnly) {
  for (const framework::CommandSpec* spec : CommandTable()) {
    for (const framework::SyntaxSpec& s : spec->syntax) {
      for (const framework::SyntaxWord& w : s.words) {
        if (!w.option || w.option == &framework::shared::kConfig) continue;
        EXPECT_NE(std::find(spec->options.begin(), spec->options.end(), w.option), spec->options.end())
            << spec->word << " " << s.heading << ": -" << w.option->name;
      }
      for (const framework::OptionSpec* o : s.options) {
        EXPECT_NE(std::find(spec->options.begin(), spec->options.end(), o), spec->options.end())
            << spec->word << " " << s.heading << ": " << o->name;
      }
    }
  }
}

// Every option a command parses fills a field of that command's own
// argument struct, of the option's type; a typed command reads no option by
// name.
TEST(CommandTableTest, OptionsAreBoundToTheirCommandsArguments) {
  for (const framework::CommandSpec* spec : CommandTable()) {
    for (const std::string& fault : framework::BindingFaults(*spec)) ADD_FAILURE() << fault;
  }
}

// The translation check reads the declarations too: every help text a
// declared command prints is in the catalogue, but for the few that the pages have
// always shown in English.
TEST(CommandTableTest, EveryDeclaredHelpTextIsCatalogued) {
  const std::set<std::string> english = {
      "the enterprise project id of the bucket", "the encryption id of the bucket",
      // bucket settings
      "get, put or delete bucket lifecycle rules.",
      "the lifecycle rules json file which you want to get or put, only support when method is get or put",
      "the method of http, get or put or delete",
      "the tags of the bucket, eg: -tag key1=value1 -tag key2=value2",
      "the cors configuration xml file which you want to get or put, only support when method is get or put",
      "the website configuration xml file which you want to get or put, only support when method is get or put",
      "the encryption configuration xml file which you want to get or put, only support when method is get or put",
      "the mirrorBackToSource rule file which you want to get or put, only support when method is get or put",
      "the custom domain name of the bucket", "the certificate name", "the certificate id",
      "the certificate content may include intermediate certificates and root certificates",
      "the certificate chain", "the certificate private key", "the bucket block public access you want to set.",
      // listing
      "specifies that listing results are printed in the specified format, possible values are [default].",
      "obtains the size of the specified storage space, no effect when used with -m",
      "list objects or versions of objects in posix bucket, with the limit value set to 0 when specified.",
      // batch object commands
      "skip check restore status for the object",
      "the tags of the object, eg: -tag key1=value1 -tag key2=value2",
      "the version ID of the object",
      "tagging versions of objects by prefix",
      "the output dir, used to record the tagging results",
      "batch tagging objects by prefix",
      "encoding of object name. The value is url. If this option is not specified, "
      "the object name are not encoded",
      "specify the bucketType as the Posix, the command will ignore modify "
      "storageClass when the object is folder",
      "the time range, between which the objects will be uploaded, downloaded or "
      "copied",
      // the tool's own commands
      "update vltutil",
  };
  framework::SetCommandRegistry(CommandTable());
  ASSERT_TRUE(framework::features::SetDefaultFeatureMap("osk"));
  framework::i18n::SetI18nStrings();
  for (const framework::CommandSpec* spec : CommandTable()) {
    // The declaration of the command as a run makes it.
    const framework::Command made(*spec);
    ASSERT_EQ(&made.spec(), spec) << spec->word;
    for (const std::string& key : framework::HelpKeys(*spec)) {
      if (english.contains(key)) continue;
      EXPECT_NE(framework::i18n::ChineseText(key), nullptr) << spec->word << ": " << key;
    }
  }
}

// Each cloud type's commands: every word of the table is in its feature
// list and its row takes away only what it names.
TEST(CommandTableTest, EachCloudTypeOffersTheTableLessWhatItsRowDisables) {
  framework::SetCommandRegistry(CommandTable());
  const std::set<std::string> partnerOff = {"create-share",
                                            "share-ls",
                                            "share-cp",
                                            "mirror-back-to-source",
                                            "custom-domain",
                                            "put-public-access-block",
                                            "get-public-access-block",
                                            "delete-public-access-block",
                                            "get-bucket-policy-status",
                                            "get-bucket-public-status"};
  const struct {
    const char* row;
    std::set<std::string> off;
  } rows[] = {{"osk", {}},
              {"osk-partner-a", partnerOff},
              {"osk-partner-b", partnerOff},
              {"osk-partner-c", partnerOff},
              {"osk-hosted", {"update"}}};
  std::set<std::string> words;
  for (const framework::CommandSpec* spec : CommandTable()) {
    EXPECT_TRUE(words.emplace(spec->word).second) << "declared twice: " << spec->word;
  }
  for (const auto& [row, off] : rows) {
    auto config = framework::features::FeatureConfigGlobal(row);
    ASSERT_TRUE(config) << row;
    std::set<std::string> listed, disabled;
    for (const auto& [name, f] : config->Features) {
      listed.insert(name);
      if (!f.Enabled) disabled.insert(name);
    }
    EXPECT_EQ(listed, words) << row;
    EXPECT_EQ(disabled, off) << row;
  }
  auto osk = framework::features::FeatureConfigGlobal("osk");
  ASSERT_TRUE(osk);
  EXPECT_EQ(*osk->Features.at("put-public-access-block").ParamConstraints,
            std::vector<std::string>{"put-bucket-access-lable-configuation"});
  EXPECT_FALSE(osk->GlobalFeatures.at("shareV1").Enabled);
  auto partner = framework::features::FeatureConfigGlobal("osk-partner-a");
  ASSERT_TRUE(partner);
  for (const char* cmd : {"mb", "ls", "cp", "sync", "mv"}) {
    EXPECT_EQ(partner->Features.at(cmd).ParamConstraints, (std::vector<std::string>{"fs", "az"})) << cmd;
  }
}

}  // namespace
}  // namespace orvex::storagetool::vltutil
