#include "cli/completion_engine.h"

namespace orvex::cli {

std::vector<Suggest> AutoCompletion(const Complete&, model::Context&) { return {}; }

}  // namespace orvex::cli
