/*
 * Pairs option names with pointers into the command, so the command's own logic finds the option
 * values in its fields. The pointers hold only while the command lives, which is met when both
 * belong to one object, as in DeclaredRecursiveAs.
 */
#include "storagetool/command/declared_recursive.h"

namespace orvex::storagetool::command {

void BindRecursiveOptions(RecursiveCommand& c, OptionValues& values) {
  values.Bind("r", &c.recursive);
  values.Bind("f", &c.force);
  values.Bind("fr", &c.forceRecord);
  values.Bind("o", &c.outDir);
  values.Bind("j", &c.jobs);
  values.Bind("v", &c.version);
  values.Bind("fs", &c.isPosix);
  values.Bind("encoding-type", &c.encodingType);
  values.Bind("versionId", &c.versionId);
  values.Bind("timeRange", &c.timeRange);
  values.Bind("include", &c.includes);
  values.Bind("exclude", &c.excludes);
  values.Bind("at", &c.at);
  values.Bind("disableDirObject", &c.disableDirObject);
}

}  // namespace orvex::storagetool::command
