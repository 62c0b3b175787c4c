#include "storagetool/vltutil/command_table.h"

#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "common/text.h"
#include "storagetool/command/declared_command.h"
#include "storagetool/command/features/feature_config.h"
#include "storagetool/command/i18n/catalogue.h"
#include "storagetool/command/i18n/printer.h"

namespace orvex::storagetool::vltutil {
namespace {

std::string HelpPage(command::Command& c, i18n::LanguageTag tag) {
  i18n::SetCurrentTag(tag);
  testing::internal::CaptureStdout();
  c.printHelp();
  return testing::internal::GetCapturedStdout();
}

// A help text the catalogue translates must come out translated: a page that
// fills a placeholder after the look-up, or whose text drifted from the
// catalogue's key, prints English under Chinese.
TEST(CommandTableTest, EveryCataloguedHelpTextIsPrintedInChinese) {
  ASSERT_TRUE(features::SetDefaultFeatureMap("osk"));
  i18n::SetI18nStrings();
  for (const command::RegistryRow& row : CommandTable()) {
    auto c = row.newConstructor();
    const std::string english = HelpPage(*c, i18n::LanguageTag::English);
    const std::string chinese = HelpPage(*c, i18n::LanguageTag::Chinese);
    std::istringstream lines(english);
    for (std::string line; std::getline(lines, line);) {
      const std::string text(common::TrimSpace(line));
      if (const std::string* translated = i18n::ChineseText(text)) {
        EXPECT_NE(chinese.find(*translated), std::string::npos) << row.name << ": " << text;
      }
    }
  }
  i18n::SetCurrentTag(i18n::LanguageTag::English);
}

// The translation check reads the declarations too: every help text a
// declared command prints is in the catalogue, but for the few that the pages have
// always shown in English.
TEST(CommandTableTest, EveryDeclaredHelpTextIsCatalogued) {
  const std::set<std::string> english = {"the enterprise project id of the bucket",
                                         "the encryption id of the bucket",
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
                                         "specifies that listing results are printed in the specified format, "
                                         "possible values are [default].",
                                         "the time range, between which the objects will be uploaded, downloaded or "
                                         "copied"};
  ASSERT_TRUE(features::SetDefaultFeatureMap("osk"));
  i18n::SetI18nStrings();
  for (const command::RegistryRow& row : CommandTable()) {
    const auto made = row.newConstructor();
    const command::CommandSpec* spec = command::SpecOf(*made);
    if (!spec) continue;
    for (const std::string& key : command::HelpKeys(*spec)) {
      if (english.contains(key)) continue;
      EXPECT_NE(i18n::ChineseText(key), nullptr) << row.name << ": " << key;
    }
  }
}

}  // namespace
}  // namespace orvex::storagetool::vltutil
