// The entry of every unit-test binary: a predictable environment, then
// GoogleTest.
#include <cstdlib>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // Console output is checked as plain text whatever terminal runs the tests.
  setenv("TERM", "dumb", 1);
  for (const char* name : {"COLORTERM", "ANSICON", "ConEmuANSI", "COMP_LINE", "COMP_POINT", "STACK"}) unsetenv(name);
  // Tests that read the source tree find it without ctest's help too.
  setenv("ORVEX_SOURCE_DIR", ORVEX_SOURCE_DIR_DEFAULT, 0);
  setenv("ORVEX_BUILD_DIR", ORVEX_BUILD_DIR_DEFAULT, 0);
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
