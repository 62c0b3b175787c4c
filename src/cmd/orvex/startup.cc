#include "cmd/orvex/startup.h"

#include <cstdio>

#include "common/build_settings.h"

namespace orvex::entry {

int Main(int, char**) {
  std::printf("orvex %.*s\n", int(build::CliVersion.size()), build::CliVersion.data());
  return 0;
}

}  // namespace orvex::entry
