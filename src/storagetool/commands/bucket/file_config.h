// The bucket settings whose configuration travels as a local file: a get
// prints it or writes it to -localfile, a put reads -localfile.
#pragma once

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "storagetool/framework/declaration.h"
#include "storagetool/framework/run_context.h"
#include "storagetool/commands/bucket/method_steps.h"
#include "vltclient/client.h"
#include "vltclient/xml_reader.h"

namespace orvex::storagetool::commands::bucket {

struct FileConfigKind {
  std::string noun;   // "cors configuration": the texts of every step
  bool json = false;  // a JSON document sent unchanged, else an XML record

  using Options = std::vector<vltclient::extensionOptions>;
  struct Fetched {
    std::string document;  // compact XML, or the JSON as received
    std::string requestId;
  };
  // Each request is sent by the run's client.
  using Client = vltclient::VltClient;
  std::function<vltclient::Result<Fetched>(Client&, const std::string& bucket, const Options&)> fetch;
  // The local file as the record `store` sends. Error: the reader's.
  std::function<common::Result<std::any>(const std::string& path)> load;
  std::function<vltclient::Result<std::string>(Client&, const std::string& bucket, const std::any& payload,
                                               const Options&)>
      store;
  std::function<vltclient::Result<std::string>(Client&, const std::string& bucket, const Options&)> remove;
};

// The arguments every file configuration command takes.
struct FileConfigArgs {
  framework::LineWords url;
  std::string method, localfile;
};

// Runs the step -method names for `kind`.
common::Result<> RunFileConfig(const FileConfigArgs& args, framework::RunContext& ctx, const FileConfigKind& kind);

// What the declarations of the file configuration commands do not share.
struct FileConfigPage {
  std::string_view word, description;
  const framework::OptionSpec* localfile;
  common::Result<> (*run)(const FileConfigArgs&, framework::RunContext&);
};
// A file configuration command: -method, -localfile, the credentials and
// -payer, on one syntax line; the description is its summary too.
framework::CommandSpec FileConfigSpec(const FileConfigPage& page);
// Its -localfile=xxx, with the command's own help text.
framework::OptionSpec LocalfileOption(std::string_view help);

// The record of an XML file whose root element is `root`, read by `decode`.
// Errors: checkFile's, "parser xml err: %s".
common::Result<std::any> transferXmlFileToStruct(
    const std::string& path, std::string_view root,
    const std::function<common::Result<std::any>(const vltclient::XmlNode&)>& decode);

// The `load` of an XML record: the file decoded as the reply `Output` would
// be, kept as its `Record` part.
template <class Output, class Record>
std::function<common::Result<std::any>(const std::string&)> xmlRecordLoader(std::string root) {
  return [root](const std::string& path) {
    return transferXmlFileToStruct(path, root, [](const vltclient::XmlNode& node) -> common::Result<std::any> {
      Output out;
      if (auto r = out.decodeXml(node); !r) {
        return common::Fail(common::CliErrorType{"parser xml err: " + r.error().Message()});
      }
      return std::any(static_cast<Record>(out));
    });
  };
}

// The request id of a reply, or its error.
template <class Reply>
vltclient::Result<std::string> requestIdOf(const vltclient::Result<Reply>& reply) {
  if (!reply) return std::unexpected(reply.error());
  return reply->RequestId;
}

}  // namespace orvex::storagetool::commands::bucket
