// Options that several share commands take, declared once.
#pragma once

#include "storagetool/framework/declaration.h"

namespace orvex::storagetool::commands::share {

// -ac=xxx: the access code of an authorization code (asked for when missing).
extern const framework::OptionSpec kAccessCode;

// The download options of share-cp and download, parsed into their share
// group (ShareArgs).
extern const framework::OptionSpec kDryRun;       // -dryRun
extern const framework::OptionSpec kTempFileDir;  // -tempFileDir=xxx
extern const framework::OptionSpec kForceRecord;  // -fr
extern const framework::OptionSpec kUpdate;       // -u
extern const framework::OptionSpec kVerifyLength; // -vlength
extern const framework::OptionSpec kVerifyMd5;    // -vmd5
extern const framework::OptionSpec kCheckpointDir;  // -cpd=xxx
extern const framework::OptionSpec kParallel;     // -p=1
extern const framework::OptionSpec kPartSize;     // -ps=auto
extern const framework::OptionSpec kThreshold;    // -threshold=52428800
extern const framework::OptionSpec kOutputDir;    // -o=xxx
// The batch options of share-cp.
extern const framework::OptionSpec kRecursive;    // -r
extern const framework::OptionSpec kForce;        // -f
extern const framework::OptionSpec kFlat;         // -flat
extern const framework::OptionSpec kJobs;         // -j=1
extern const framework::OptionSpec kInclude;      // -include=*.xxx
extern const framework::OptionSpec kExclude;      // -exclude=*.xxx
extern const framework::OptionSpec kTimeRange;    // -timeRange=time1-time2
extern const framework::OptionSpec kMatchFolder;  // -mf
// The blank line these pages print after their -config entry.
extern const framework::OptionSpec kGap;

}  // namespace orvex::storagetool::commands::share
