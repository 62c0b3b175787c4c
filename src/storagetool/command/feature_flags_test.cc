/*
 * Checks that one constraint map withholds -fs from parsing, from the syntax line and from the
 * help entries, while the unconstrained options stay.
 */
#include "storagetool/command/feature_flags.h"

#include <gtest/gtest.h>

namespace orvex::storagetool::command {
namespace {

TEST(FeatureFlagsTest, WithheldOptionsAreNeitherDeclaredNorShown) {
  const ConstraintMap constraints = {{"fs", false}};
  FlagSet flags;
  // fs starts as true although its declared default is false, so writing the default to a withheld
  // target would be noticed.
  bool fs = true, r = false;
  BoolFlagSet(flags, constraints, &fs, "fs", false, "");
  BoolFlagSet(flags, constraints, &r, "r", false, "");
  EXPECT_TRUE(fs) << "a withheld option keeps its value";
  EXPECT_EQ(flags.Parse({"-fs"}).error().Error(), "flag provided but not defined: -fs");
  EXPECT_TRUE(flags.Parse({"-r"}));

  const std::map<std::string, std::string> syntax = {{"fs", "-fs"}, {"az", "-az=xxx"}, {"sc", "-sc=xxx"}};
  EXPECT_EQ(CommonSyntaxWithFeatureParams(constraints, syntax), " [-az=xxx] [-sc=xxx]");
  // The map sorts by name, so az comes before fs whatever the order of the initializer.
  EXPECT_EQ(CommonSyntaxWithFeatureParams({}, syntax), " [-az=xxx] [-fs] [-sc=xxx]");

  const i18n::PrinterWrapper english(i18n::LanguageTag::English);
  testing::internal::CaptureStdout();
  PrintfWithFeatureParams(english, "-fs", "file system", "fs", constraints);
  PrintfWithFeatureParams(english, "-r", "recursive", "r", constraints);
  // The -fs call leaves no output at all, not even a blank line; the captured text is the -r entry
  // alone.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "  -r\n    recursive\n\n");
}

}  // namespace
}  // namespace orvex::storagetool::command
