#pragma once

namespace orvex::entry {

// The whole run of one command line; returns the process exit status.
int Main(int argc, char** argv);

}  // namespace orvex::entry
