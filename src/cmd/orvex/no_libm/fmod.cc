// The program's fmod, linked only when it is built without libm (see
// cmake/Dependencies.cmake): pugixml's XPath is its one caller.
#include "util/truncated_remainder.h"

extern "C" double fmod(double x, double y) { return orvex::util::TruncatedRemainder(x, y); }
