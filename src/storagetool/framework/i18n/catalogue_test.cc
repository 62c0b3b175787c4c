#include "storagetool/framework/i18n/catalogue.h"

#include <gtest/gtest.h>

#include "storagetool/framework/i18n/printer.h"

namespace orvex::storagetool::framework::i18n {
namespace {

TEST(CatalogueTest, PrintersAndTellingRows) {
  SetI18nStrings();
  SetCurrentLanguage("chinese");
  const PrinterWrapper* p = GetCurrentPrinter();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Sprintf("Options:"), "选项：");
  EXPECT_EQ(p->Sprintf("Syntax 10:"), "语法十：");
  EXPECT_EQ(p->Sprintf("force mode, the progress will not be suspended while objects are to be moved"),
            "强制操作，不进行询问提示");
  EXPECT_EQ(p->Sprintf("force mode"), "强制操作,不进行询问提示");
  EXPECT_EQ(p->Sprintf("endpoint"), "配置文件中的endpoint/endpointCrr");
  EXPECT_EQ(p->Sprintf("the operation you want to do,possible values are [get, put, delete]"),
            "操作类型,支持的值：[get|put|delete]");
  // The cors, encryption, website and mirror pages print it with a blank.
  EXPECT_EQ(p->Sprintf("the operation you want to do, possible values are [get, put, delete]"),
            "操作类型,支持的值：[get|put|delete]");
  EXPECT_EQ(p->Sprintf("Options: "), "Options: ") << "a key one blank off is printed in English";
  EXPECT_EQ(p->Sprintf("options:"), "options:");
  testing::internal::CaptureStdout();
  EXPECT_EQ(p->Printf("Options:"), int(std::string("选项：").size()));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "选项：\n");
  for (const char* language : {"zh", "cn", "english", "", "Chinese"}) {
    SetCurrentLanguage(language);
    EXPECT_EQ(GetCurrentPrinter()->Sprintf("Options:"), "Options:") << language;
  }
  SetCurrentLanguage("");
}

}  // namespace
}  // namespace orvex::storagetool::framework::i18n
