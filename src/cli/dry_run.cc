/*
 * Prints a request as it would be sent: the request line, the headers and, for text or XML, the
 * body. Values of headers that carry credentials are replaced on the way out.
 */
#include "cli/dry_run.h"

#include "common/console.h"
#include "common/messages.h"
#include "common/run_mode.h"
#include "util/json_indent.h"

namespace orvex::cli {

// Whole names are compared ignoring case, so "authorization" is masked too, but a longer name that
// merely contains it is not.
bool IsDryRunMaskedHeader(std::string_view name) {
  for (std::string_view h : {"X-Auth-Token", "Authorization", "X-Security-Token"})
    if (common::EqualFold(name, h)) return true;
  return false;
}

void buildRequestWhenDryRun(const model::HttpRequest& httpReq, const model::CLIRequest& req,
                            std::string_view debugUrl, std::ostream* w) {
  std::ostream& out = w ? *w : common::ConsoleStream();
  common::Infoln(common::GetMessage("SKIP_INVOKE_IN_DRYRUN_MODE_TIPS"));
  out << httpReq.method << ' ' << debugUrl << '\n';
  for (const std::string& name : httpReq.headers.Names()) {
    const bool masked = IsDryRunMaskedHeader(name);
    std::string line = name + ": ";
    const auto values = httpReq.headers.Values(name);
    for (size_t i = 0; i < values.size(); ++i) {
      if (i) line += ';';
      // Each value is masked on its own, so a masked header with two values prints "****;****".
      line += masked ? std::string("****") : values[i];
    }
    out << line << '\n';
  }
  const model::RequestBody& body = req.Body;
  // An empty body prints nothing, not even the separating line break.
  if (body.kind == model::RequestBody::Kind::Text && !body.data.empty()) {
    common::WriteText(nullptr, "\n");
    util::UnicodeAndPrintPrettyJson(&out, body.data);
  } else if (body.kind == model::RequestBody::Kind::Bytes && !body.data.empty() &&
             req.ContentType.find("application/xml") != std::string::npos) {
    common::WriteText(nullptr, "\n" + body.data + "\n");
  }
}

}  // namespace orvex::cli
