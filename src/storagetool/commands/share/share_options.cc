/*
 * Defines the option declarations that the share commands put on their command lines and help
 * pages. Options particular to these commands are written out in full; those the framework already
 * has are taken from framework::shared, mostly with a help text for downloads. The header must
 * stay included here: its extern declarations give these constants external linkage, which a
 * namespace-scope const otherwise lacks, and other files could not link to them.
 */
#include "storagetool/commands/share/share_options.h"

#include "storagetool/framework/shared_options.h"

namespace orvex::storagetool::commands::share {

using framework::OptionSpec;
using framework::OptionType;

const OptionSpec kAccessCode{
    .name = "ac",
    .type = OptionType::Text,
    .syntax = " [-ac=xxx]",
    .help = {{"-ac=xxx", "the access code"}},
};

const OptionSpec kDryRun{
    .name = "dryRun",
    .type = OptionType::Bool,
    .syntax = " [-dryRun]",
    .help = {{"-dryRun", "conduct a dry run"}},
};

const OptionSpec kTempFileDir{
    .name = "tempFileDir",
    .type = OptionType::Text,
    .syntax = " [-tempFileDir=xxx]",
    .help = {{"-tempFileDir=xxx", "the temp file dir, used to save temporary files during the objects are downloading"}},
};

// The flag itself comes from the shared declaration; only the help text is given here.
const OptionSpec kForceRecord = Described(framework::shared::ForceRecord(), "force to generate the record files");

const OptionSpec kUpdate{
    .name = "u",
    .type = OptionType::Bool,
    .syntax = " [-u]",
    .help = {{"-u", "download the changed sources only"}},
};

const OptionSpec kVerifyLength{
    .name = "vlength",
    .type = OptionType::Bool,
    .syntax = " [-vlength]",
    .help = {{"-vlength", "verify the size after the objects are downloaded"}},
};

const OptionSpec kVerifyMd5{
    .name = "vmd5",
    .type = OptionType::Bool,
    .syntax = " [-vmd5]",
    .help = {{"-vmd5", "verify the MD5 value after the objects are downloaded"}},
};

const OptionSpec kCheckpointDir{
    .name = "cpd",
    .type = OptionType::Text,
    .syntax = " [-cpd=xxx]",
    .help = {{"-cpd=xxx", "the directory where the part records reside, used to record the progress of download jobs"}},
};

// The default is text even for an Int option, and it is "0" while the syntax shows 1 as a sample.
// Designated initialisers must follow the member order of OptionSpec, so .dflt has to stay between
// .type and .syntax.
const OptionSpec kParallel{
    .name = "p",
    .type = OptionType::Int,
    .dflt = "0",
    .syntax = " [-p=1]",
    .help = {{"-p=1", "the maximum number of concurrent download tasks (a task is a sub-job), the default value can be "
                      "set in the config file"}},
};

// PartSize takes a callable that yields the word, not the word itself.
const OptionSpec kPartSize = framework::shared::PartSize([] { return std::string("download"); });

// Declared as Text although the sample is a number (52428800 is 50 * 1048576), so unlike -p the
// declared type does not make the value an integer.
const OptionSpec kThreshold{
    .name = "threshold",
    .type = OptionType::Text,
    .syntax = " [-threshold=52428800]",
    .help = {{"-threshold=52428800",
              "the threshold, if it is exceeded, the download job will be divided into multiple tasks by the part "
              "size, the default value can be set in the config file"}},
};

const OptionSpec kOutputDir = Described(framework::shared::OutputDir(), "the output dir, used to record the download results");

// Constants built by calls may be initialised only at program start, and the language fixes no
// order for that between source files. Another file's namespace-scope object may hold their
// address, but cannot count on their contents while it is itself being initialised.
const OptionSpec kRecursive = Described(framework::shared::Recursive(), "batch downloads objects by prefix");
const OptionSpec kForce = Described(framework::shared::Force(),
                                    "force mode, the progress will not be suspended while objects are to be downloaded");
const OptionSpec kFlat{.name = "flat",
                       .type = OptionType::Bool,
                       .syntax = " [-flat]",
                       .help = {{"-flat", "download the sources without the relative parent prefix"}}};
const OptionSpec kJobs = Described(
    framework::shared::Jobs(),
    "the maximum number of concurrent download jobs, the default value can be set in the config file");
const OptionSpec kInclude{.name = "include",
                          .type = OptionType::Texts,
                          .syntax = " [-include=*.xxx]",
                          .help = {{"-include=*.xxx", "the objects whose names match this pattern will be included"}}};
const OptionSpec kExclude{.name = "exclude",
                          .type = OptionType::Texts,
                          .syntax = " [-exclude=*.xxx]",
                          .help = {{"-exclude=*.xxx", "the objects whose names match this pattern will be excluded"}}};
const OptionSpec kTimeRange{
    .name = "timeRange",
    .type = OptionType::Text,
    .syntax = " [-timeRange=time1-time2]",
    .help = {{"-timeRange=time1-time2", "the time range, between which the objects will be uploaded, downloaded or copied"}},
};
const OptionSpec kMatchFolder{
    .name = "mf",
    .type = OptionType::Bool,
    .syntax = " [-mf]",
    .help = {{"-mf", "the including pattern, the excluding pattern and the time range pattern will task effect on folders"}},
};

// Sets gapAfter alone, with no name, syntax or help: it is spacing on a help page, not a flag.
const OptionSpec kGap{.gapAfter = true};

}  // namespace orvex::storagetool::commands::share
