// Lookup tables of the cluster API model, filled once at start.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

namespace orvex::clusteraccess::clusterapi {

// "resource_name" to "name".
const std::map<std::string, std::string>& KeyTranslations();
// "qke-cluster" to "cluster".
const std::map<std::string, std::string>& ResourceTypeAliases();
// Billing period type to its pair of integers: "month" (1, 9), "year" (1, 1).
const std::map<std::string, std::pair<int, int>>& PeriodTypes();
// The two accelerated bare-metal flavors.
const std::set<std::string>& SpecialFlavors();

}  // namespace orvex::clusteraccess::clusterapi
