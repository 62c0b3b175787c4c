/*
 * Holds small constant lookup tables, each a function-local static that is built on the first
 * call, with thread-safe initialization guaranteed by C++11, and returned by const reference, so
 * callers share one copy and cannot change it.
 */
#include "clusteraccess/clusterapi/tables.h"

namespace orvex::clusteraccess::clusterapi {

const std::map<std::string, std::string>& KeyTranslations() {
  static const std::map<std::string, std::string> t = {{"resource_name", "name"}};
  return t;
}

const std::map<std::string, std::string>& ResourceTypeAliases() {
  static const std::map<std::string, std::string> t = {{"qke-cluster", "cluster"}};
  return t;
}

const std::map<std::string, std::pair<int, int>>& PeriodTypes() {
  static const std::map<std::string, std::pair<int, int>> t = {{"month", {1, 9}}, {"year", {1, 1}}};
  return t;
}

const std::set<std::string>& SpecialFlavors() {
  static const std::set<std::string> t = {"physical.accel.large", "physical.accel.xlarge"};
  return t;
}

}  // namespace orvex::clusteraccess::clusterapi
