#include "config/log_settings.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "config/testing_home.h"
#include "util/paths.h"

namespace orvex::config {
namespace {

using testing::Params;

class LogSettingsTest : public testing::HomeTest {
 protected:
  std::string Path() { return util::ConfigDirPath + "/logConfig.json"; }
};

TEST_F(LogSettingsTest, FirstSetWritesAllFourKeysFromTheDefaults) {
  ASSERT_TRUE(SetLogConfig(Params({{"level", "warning"}})));
  EXPECT_EQ(Read(Path()),
            "{\n\t\"maxFileSize\": 20,\n\t\"maxFileNum\": 3,\n\t\"logLevel\": \"warning\",\n\t\"logRetentionPeriod\": 0\n}");
  EXPECT_EQ(Mode(Path()), 0600u);
  EXPECT_EQ(Output(), common::GetMessage("CONFIG_SET_SUCCESS") + "\n");
  ASSERT_TRUE(SetLogConfig(Params({{"max-file-size", "+5"}, {"retention-period", "7"}})));
  util::CliLogger rec;
  ASSERT_TRUE(GetLogConfig(rec));
  EXPECT_EQ(rec.MaxFileSize, 5);
  EXPECT_EQ(rec.LogLevel, 3);
  EXPECT_EQ(rec.LogRetentionPeriod, 7);
}

// Without the file, the start-up read gives the defaults and no error, while
// `log show` still names the missing file.
TEST_F(LogSettingsTest, AMissingFileIsNoErrorToTheStartUpRead) {
  util::CliLogger rec;
  rec.MaxFileSize = 77;
  auto read = ReadLogConfig(rec);
  ASSERT_TRUE(read);
  EXPECT_FALSE(*read);
  EXPECT_EQ(rec.MaxFileSize, util::CliLogger{}.MaxFileSize);
  auto shown = GetLogConfig(rec);
  ASSERT_FALSE(shown);
  EXPECT_EQ(shown.error().GetErrorMessage(),
            common::UseTagError(common::GetMessageWithOneParam("LOG_CONFIGURATION_NOTEXIST_ERROR", util::CliName))
                .GetErrorMessage());
  Write(Path(), R"({"maxFileSize":9})");
  read = ReadLogConfig(rec);
  ASSERT_TRUE(read);
  EXPECT_TRUE(*read);
  EXPECT_EQ(rec.MaxFileSize, 9);
}

TEST_F(LogSettingsTest, ValueChecksOfLogSet) {
  struct Case {
    const char* name;
    const char* value;
    std::string error;  // "" passes
  } cases[] = {
      {"level", "info", ""},
      {"level", "Warning",
       common::GetMessageWithTwoParam("INPUT_VALID_LOG_LEVEL_ERROR", "level", "info,warning,error")},
      {"max-file-size", "100", ""},
      {"max-file-size", "0", common::GetMessageWithTwoParam("PARAM_OUT_OF_RANGE_ERROR", "max-file-size", "Min.: 1; max.: 100")},
      {"max-file-size", "101", common::GetMessageWithTwoParam("PARAM_OUT_OF_RANGE_ERROR", "max-file-size", "Min.: 1; max.: 100")},
      {"max-file-size", "big", common::GetMessageWithOneParam("PARAM_SHOULD_BE_INT_ERROR", "max-file-size")},
      {"max-file-num", "0", ""},
      {"max-file-num", "-1", common::GetMessageWithOneParam("PARAM_SHOULD_BE_INT_ERROR", "max-file-num")},
      {"retention-period", "1.5", common::GetMessageWithOneParam("PARAM_SHOULD_BE_INT_ERROR", "retention-period")},
  };
  for (const auto& c : cases) {
    auto check = logParamCheckers(c.name);
    ASSERT_NE(check, nullptr) << c.name;
    auto r = check(c.name, *common::MakeInputParam(c.value));
    if (c.error.empty()) {
      EXPECT_TRUE(r) << c.name << "=" << c.value;
    } else {
      ASSERT_FALSE(r) << c.name << "=" << c.value;
      EXPECT_EQ(r.error().errMessage, c.error) << c.name << "=" << c.value;
    }
  }
}

TEST_F(LogSettingsTest, ReadingTheFile) {
  struct Case {
    std::string text;
    bool ok;
    long long size;
    int level;
  } cases[] = {
      {"{}", true, 0, 0},
      {R"({"logLevel":"WARN","maxFileSize":9})", true, 9, 3},
      {R"({"logLevel":"Debug"})", true, 0, 5},
      {R"({"logLevel":3})", false, 0, 0},
      {R"({"logLevel":"loud"})", false, 0, 0},
      {R"({"maxFileSize":"9"})", false, 0, 0},
      {"{", false, 0, 0},
  };
  for (const auto& c : cases) {
    Write(Path(), c.text);
    util::CliLogger rec;
    auto r = GetLogConfig(rec);
    EXPECT_EQ(static_cast<bool>(r), c.ok) << c.text;
    if (!r) {
      EXPECT_TRUE(r.error().errMessage.starts_with(common::GetMessageWithOneParam("LOG_CONFIG_READ_ERROR", "")))
          << r.error().errMessage;
      continue;
    }
    EXPECT_EQ(rec.MaxFileSize, c.size) << c.text;
    EXPECT_EQ(rec.LogLevel, c.level) << c.text;
  }
  Write(Path(), "{" + std::string(5242878, ' ') + "}");
  util::CliLogger rec;
  EXPECT_TRUE(GetLogConfig(rec));
  Write(Path(), "{" + std::string(5242879, ' ') + "}");
  auto big = GetLogConfig(rec);
  ASSERT_FALSE(big);
  EXPECT_NE(big.error().errMessage.find(common::GetMessage("FILE_OVERSIZE_ERROR")), std::string::npos);
}

TEST_F(LogSettingsTest, ShowPrintsNamesAndABrokenFileStaysAsItWas) {
  std::ostringstream w;
  ShowLogConfig(w);
  EXPECT_EQ(Output(), "[USE_ERROR]" + common::GetMessageWithOneParam("LOG_CONFIGURATION_NOTEXIST_ERROR", util::CliName) + "\n");
  ASSERT_TRUE(SetLogConfig(Params({{"level", "error"}})));
  ShowLogConfig(w);
  EXPECT_EQ(w.str(), "{\n  \"maxFileSize\": 20,\n  \"maxFileNum\": 3,\n  \"logLevel\": \"error\",\n  \"logRetentionPeriod\": 0\n}\n");
  Write(Path(), "{broken");
  EXPECT_FALSE(SetLogConfig(Params({{"level", "info"}})));
  EXPECT_EQ(Read(Path()), "{broken");
}

}  // namespace
}  // namespace orvex::config
