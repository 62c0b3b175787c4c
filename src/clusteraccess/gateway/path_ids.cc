#include "clusteraccess/gateway/path_ids.h"

#include "util/json_helpers.h"

namespace orvex::clusteraccess::gateway {

common::Result<std::string> PathSegment(std::string_view what, std::string_view id) {
  if (id == "." || id == ".." || id.find('/') != std::string_view::npos) {
    return common::Fail(common::CliErrorType{"invalid " + std::string(what) + " \"" + std::string(id) +
                                             "\": it may not hold \"/\" or be \".\" or \"..\""});
  }
  return util::escape(id);
}

}  // namespace orvex::clusteraccess::gateway
