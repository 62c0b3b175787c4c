// Options that several share commands take, declared once.
#pragma once

#include "storagetool/command/declaration.h"

namespace orvex::storagetool::commands::share {

// -ac=xxx: the access code of an authorization code (asked for when missing).
extern const command::OptionSpec kAccessCode;

// The download options of share-cp and download, parsed into their share
// group (ShareArgs).
extern const command::OptionSpec kDryRun;       // -dryRun
extern const command::OptionSpec kTempFileDir;  // -tempFileDir=xxx
extern const command::OptionSpec kForceRecord;  // -fr
extern const command::OptionSpec kUpdate;       // -u
extern const command::OptionSpec kVerifyLength; // -vlength
extern const command::OptionSpec kVerifyMd5;    // -vmd5
extern const command::OptionSpec kCheckpointDir;  // -cpd=xxx
extern const command::OptionSpec kParallel;     // -p=1
extern const command::OptionSpec kPartSize;     // -ps=auto
extern const command::OptionSpec kThreshold;    // -threshold=52428800
extern const command::OptionSpec kOutputDir;    // -o=xxx
// The batch options of share-cp.
extern const command::OptionSpec kRecursive;    // -r
extern const command::OptionSpec kForce;        // -f
extern const command::OptionSpec kFlat;         // -flat
extern const command::OptionSpec kJobs;         // -j=1
extern const command::OptionSpec kInclude;      // -include=*.xxx
extern const command::OptionSpec kExclude;      // -exclude=*.xxx
extern const command::OptionSpec kTimeRange;    // -timeRange=time1-time2
extern const command::OptionSpec kMatchFolder;  // -mf
// The blank line these pages print after their -config entry.
extern const command::OptionSpec kGap;

}  // namespace orvex::storagetool::commands::share
