#include "storagetool/framework/input_log.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::framework {
namespace {

TEST(InputLogTest, SecretsAreMaskedWhole) {
  struct {
    std::vector<std::string> words;
    const char* logged;
  } cases[] = {
      {{"cp", "a", "vlt://b", "-i=AK ID", "-k", "SECRET KEY", "-token", "TOK"},
       "cp a vlt://b -i=xxx -k xxx -token xxx "},
      {{"ls", "--t=abc", "-ac", "1234", "-privateKey=PK"}, "ls --t=xxx -ac xxx -privateKey=xxx "},
      {{"ls", "-proxy-url=http://user:p%40ss@proxy:8080", "-r"}, "ls -proxy-url=http://user:xxx@proxy:8080 -r "},
      {{"ls", "-proxy-url", "http://proxy:8080"}, "ls -proxy-url http://proxy:8080 "},
      {{"ls", "-include=-i=x", "vlt://b/-k"}, "ls -include=-i=x vlt://b/-k "},
      {{"ls", "-k"}, "ls -k "},
      {{"check", "-sSec=AES256", "-sSecKey=S2V5", "-sSecKeyMd5=TUQ1"}, "check -sSec=AES256 -sSecKey=xxx -sSecKeyMd5=TUQ1 "},
      {{"check", "-sSecKey", "S2V5"}, "check -sSecKey xxx "},
      {{"download", "https://h/b/k?AWSAccessKeyId=AK&Signature=c2ln&x-amz-security-token=T", "out"},
       "download https://h/b/k?AWSAccessKeyId=AK&Signature=******&x-amz-security-token=****** out "},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskUserInput(c.words), c.logged) << c.logged;
}

}  // namespace
}  // namespace orvex::storagetool::framework
