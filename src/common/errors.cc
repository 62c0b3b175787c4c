#include "common/errors.h"

namespace orvex::common {

std::string_view TagText(ErrTag tag) {
  switch (tag) {
    case ErrTag::Use: return "[USE_ERROR]";
    case ErrTag::Cli: return "[CLI_ERROR]";
    case ErrTag::OpenApi: return "[OPENAPI_ERROR]";
    case ErrTag::ApiExplorer: return "[APIE_ERROR]";
    case ErrTag::Network: return "[NETWORK_ERROR]";
    case ErrTag::None: break;
  }
  return "";
}

std::string CliErrorType::GetErrorMessage() const {
  std::string out(TagText(errTag));
  out += errMessage;
  return out;
}

CliErrorType AddErrorTag(CliErrorType err, ErrTag tag) {
  if (err.errTag == ErrTag::None) err.errTag = tag;
  return err;
}

CliErrorType AddErrorTag(std::string message, ErrTag tag) { return CliErrorType{std::move(message), tag}; }

}  // namespace orvex::common
