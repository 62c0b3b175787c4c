#include "clusteraccess/framework/framework_state.h"

#include <time.h>

#include <chrono>
#include <cstdio>
#include <iostream>

#include "clusteraccess/framework/circuit_breaker.h"

namespace orvex::clusteraccess::framework {

void LineLogger::Println(std::string_view text) {
  const auto now = std::chrono::system_clock::now();
  const time_t secs = std::chrono::system_clock::to_time_t(now);
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1000000;
  struct tm local {};
  localtime_r(&secs, &local);
  char stamp[96];
  std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d.%06lld ", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<long long>(micros));
  out_ << prefix_ << stamp << text << "\n";
}

FrameworkState Initialise() {
  static LineLogger logger(std::cout);
  static std::map<std::string, std::string> registry;
  DefaultEqualJitterPolicy();
  DefaultContinuousFailedPolicy();
  return {logger, registry};
}

}  // namespace orvex::clusteraccess::framework
