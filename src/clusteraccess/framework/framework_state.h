// The start-up state of the framework packages the cluster modules bring in:
// a standard-output line logger, an empty engine map and the circuit-breaker
// default policies. Nothing in a run reads them.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <string_view>

namespace orvex::clusteraccess::framework {

// Writes lines that begin with the local date and time to the microsecond
// ("2026/12/21 04:37:00.123456 ").
class LineLogger {
 public:
  explicit LineLogger(std::ostream& out, std::string prefix = "") : out_(out), prefix_(std::move(prefix)) {}
  void Println(std::string_view text);

 private:
  std::ostream& out_;
  std::string prefix_;
};

struct FrameworkState {
  LineLogger& logger;
  std::map<std::string, std::string>& cryptoRegistry;
};

// Sets the state up once and gives it.
FrameworkState Initialise();

}  // namespace orvex::clusteraccess::framework
