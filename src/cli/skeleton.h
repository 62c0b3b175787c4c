// The skeleton file of --skeleton: every parameter of the API at its place
// with a default value, then a separator line, then a description of each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/errors.h"
#include "common/param_model.h"
#include "model/command.h"
#include "model/skeleton.h"

namespace orvex::cli {

// Writes the skeleton file of the command's API into the working folder
// (asks before overwriting). An API without parameters only prints
// JSON_SKELETON_NO_PARAM_TIPS.
common::Result<void> GenerateApiSkeleton(model::Command& cmd);

struct skeletonFile {
  model::Skeleton params;  // default values
  std::string splitMsg;    // line end, JSON_SKELETON_IN_FILE_TIPS, line end
  // The descriptions, each leaf standing for an entry of docItems (whose
  // keys keep the field order, while every map is written in key order).
  model::Skeleton docs;
  std::vector<nlohmann::ordered_json> docItems;

  common::Result<void> generateSkeleton(const std::vector<common::InnerParam>& list, std::string_view service);
  common::Result<void> buildByPosition(const common::InnerParam& p);
  common::Result<void> buildBody(const common::InnerParam& p);
  // The three parts as they are written to the file.
  std::string Render() const;
  // Saves the file; an empty path (overwrite refused) prints the cancel tip.
  common::Result<void> saveFile(std::string_view service, std::string_view operation) const;

 private:
  nlohmann::json docLeaf(const common::InnerParam& p);
};
skeletonFile newSkeletonFile();

// Inserts `leaf` into the body tree `current` (null: absent) along the
// parameter's name segments from `depth` on. On a failure the tree built so
// far comes back with the error.
std::pair<nlohmann::json, common::Result<void>> buildSkeletonBody(nlohmann::json current, size_t depth,
                                                                  const nlohmann::json& leaf,
                                                                  const common::InnerParam& p);
// The default value of a parameter (its document default, else a zero value
// of its element type); outside the body an array's is a list of it.
nlohmann::json assignDefault(const common::InnerParam& p);
nlohmann::json assignSkeletonNonBody(const nlohmann::json& value, const common::InnerParam& p);
// The description of a parameter, keys in the record's field order.
nlohmann::ordered_json assignDoc(const common::InnerParam& p);

// The name of a parameter outside the body in files and requests: the first
// segment of an array "name.[N]", else the dotted name.
std::string GetNonBodyParamName(const common::InnerParam& p);

// Header parameters the skeleton and help leave out (credentials, date,
// content type; the conferencing service keeps "authorization").
bool IsHiddenParams(std::string_view service, const common::InnerParam& p);

// The skeleton file name before the time stamp:
// <service>_<operation with "/" as "_">_<en|cn>.
std::string SkeletonBaseName(std::string_view service, std::string_view operation);

}  // namespace orvex::cli
