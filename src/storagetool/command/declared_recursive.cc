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

void BindParallelOptions(ParallelContextCommand& c, OptionValues& values) {
  TransferOptions& o = c.transferOptions;
  values.Bind("dryRun", &o.dryRun);
  values.Bind("vlength", &o.settings.verifyLength);
  values.Bind("vmd5", &o.settings.verifyMd5);
  values.Bind("vsha256", &o.settings.verifySha256);
  values.Bind("u", &o.update);
  values.Bind("p", &o.settings.parallel);
  values.Bind("threshold", &o.threshold);
  values.Bind("ps", &o.partSize);
  values.Bind("cpd", &o.settings.checkpointDir);
  values.Bind("arcDir", &o.arcDir);
  values.Bind("tempFileDir", &o.settings.tempFileDir);
  values.Bind("copy-metadata", &o.settings.copyMetadata);
  values.Bind("mf", &c.matchFolder);
}

}  // namespace orvex::storagetool::command
