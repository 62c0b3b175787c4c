/*
 * Defines the object-tagging command, which reads, sets or deletes the tags of an object. The
 * constructor fills the function hooks of ApiObjectCommand: one defines the flags, one checks
 * them, one clears the tags, one prints help, and three send the get, set and delete requests. The
 * flag values are shared state: the flag hook binds them to members, and the check and the
 * requests read them from there. The request hooks take bucket, key and version as arguments, so
 * they hold no target of their own.
 */
#include "storagetool/batch/object_tagging_command.h"

#include <fmt/format.h>

#include "storagetool/command/api_object_command.h"
#include "storagetool/command/batch_object.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/console.h"
#include "storagetool/command/value_maps.h"
#include "storagetool/listing/tag_option.h"
#include "vltclient/object_inputs.h"

namespace orvex::storagetool::batch {

using namespace command;
using listing::checkVltTaggingParamter;

namespace {

// Prints nothing but a header for an empty list, so the caller tests for that. The widths are
// minimums: a key longer than 20 characters is not cut but pushes its value to the right. The
// index counts from 0.
void printObjectTaggingListResult(const std::vector<vltclient::Tag>& tags) {
  printLine(fmt::format("{:<25}{:<20}{:<25}", "Index", "Tag Key", "Tag Value"));
  for (size_t i = 0; i < tags.size(); ++i) {
    printLine(fmt::format("{:<25}{:<20}{:<25}", i, tags[i].Key, tags[i].Value));
    printLine("");
  }
}

class ObjectTaggingCommand : public ApiObjectCommand {
 public:
  // The hooks capture `this`, so they work only as long as the object stays at the same address.
  ObjectTaggingCommand()
      : ApiObjectCommand("object-tagging", "cloud_url [options...]",
                         "set, get, delete, batch-set or batch-delete the tagging of an object"),
        features_(LoadBatchFeatures("object-tagging")) {
    defineWrapFunc = [this](FlagSet& flags) {
      init();
      // Loaded again before DefinePayer reads it, in place of the value from construction.
      features_ = LoadBatchFeatures("object-tagging");
      flags.String(&method, "method", "", "");
      // A list, so that -tag can be given several times, one key=value pair each.
      flags.Strings(&tagStrSlice_, "tag", "");
      flags.Bool(&recursive, "r", false, "");
      flags.Bool(&force, "f", false, "");
      flags.String(&versionId, "versionId", "", "");
      flags.Bool(&version, "v", false, "");
      DefinePayer(flags, features_, &payer);
    };
    checkCommandParam = [this](const std::string&) { return check(); };
    // The tag list belongs to this class, so its clearing is done here.
    resetCommandParam = [this] { tagStrSlice_.clear(); };
    getWrapFunc = [this](const std::string& b, const std::string& k,
                         const std::string& v) -> vltclient::Result<vltclient::BaseModel> {
      vltclient::GetObjectTaggingInput input;
      input.Bucket = b;
      input.Key = k;
      input.VersionId = v;
      auto out = vltClient()->GetObjectTagging(&input, payerOptions());
      if (!out) return std::unexpected(out.error());
      // The return type is the plain BaseModel, so the tags are printed here, while the full
      // output is at hand. An object without tags prints no table.
      if (!out->Tags.empty()) printObjectTaggingListResult(out->Tags);
      return vltclient::BaseModel(*out);
    };
    setWrapFunc = [this](const std::string& b, const std::string& k,
                         const std::string& v) -> vltclient::Result<vltclient::BaseModel> {
      auto tags = checkVltTaggingParamter(tagStrSlice_);
      // The tag check has an error type of its own; its text is carried over into a client error,
      // the type this hook returns.
      if (!tags) return vltclient::FailClient(tags.error().Error());
      vltclient::SetObjectTaggingInput input;
      input.Bucket = b;
      input.Key = k;
      input.VersionId = v;
      // The parsed list is not needed again, so it is moved into the request.
      input.Tags = std::move(*tags);
      auto out = vltClient()->SetObjectTagging(&input, payerOptions());
      if (!out) return std::unexpected(out.error());
      return vltclient::BaseModel(*out);
    };
    deleteWrapFunc = [this](const std::string& b, const std::string& k,
                            const std::string& v) -> vltclient::Result<vltclient::BaseModel> {
      vltclient::DeleteObjectTaggingInput input;
      input.Bucket = b;
      input.Key = k;
      input.VersionId = v;
      auto out = vltClient()->DeleteObjectTagging(&input, payerOptions());
      if (!out) return std::unexpected(out.error());
      return vltclient::BaseModel(*out);
    };
    helpWrapFunc = [this] { printTaggingHelp(); };
  }

 private:
  bool check() {
    // The words are compared exactly, so "GET" or an empty method is refused.
    if (method != "get" && method != "put" && method != "delete") {
      if (!method.empty()) getMethod(method);
      printLine("Error: Invalid args, please refer to help doc");
      return false;
    }
    // Batch work covers setting and deleting only, as the command's description says.
    if (method == "get" && recursive) {
      printLine("Error: Unsupported params [-r] when method is Get");
      return false;
    }
    if (method == "put") {
      // Parsed here only to refuse bad tags before any request is made; setWrapFunc parses the
      // same list again for its request.
      if (auto tags = checkVltTaggingParamter(tagStrSlice_); !tags) {
        printError(tags.error());
        return false;
      }
    }
    return true;
  }

  void printTaggingHelp() {
    const BatchFeatures features = LoadBatchFeatures("object-tagging");
    const i18n::PrinterWrapper fallback(i18n::LanguageTag::English);
    const i18n::PrinterWrapper* current = i18n::GetCurrentPrinter();
    // The fallback is declared in this function because p may refer to it until the last line of
    // the help.
    const i18n::PrinterWrapper& p = current ? *current : fallback;
    printHelpBlock(p, "Summary:", p.Sprintf(getDescription(nullptr)));
    printHelpBlock(p, "Syntax:",
                   "vltutil object-tagging vlt://bucket/key -method=xxx [-tag=xxx] [-config=xxx]" +
                       commandCommonSyntax(features.globals) + commandRequestPayerSyntax(features.globals));
    p.Printf("Options:");
    // The order of this list is the order of the printed options. The temporary vector lives until
    // the loop ends, so the references into it stay valid.
    for (const auto& [option, text] : std::vector<std::pair<std::string, std::string>>{
             {"-tag=xxx", "the tags of the object, eg: -tag key1=value1 -tag key2=value2"},
             {"-versionId=xxx", "the version ID of the object"},
             {"-v", "tagging versions of objects by prefix"},
             {"-o=xxx", "the output dir, used to record the tagging results"},
             {"-encoding-type=url", "encoding of file names. The value is url. If this option is not specified, the "
                                    "file names are not encoded."},
             {"-r", "batch tagging objects by prefix"},
             {"-f", "force mode"},
             {"-config=xxx", "the path to the custom config file when running this command"}}) {
      printHelpEntry(p, option, text);
    }
    commandCommonHelp(p, features.globals);
    commandRequestPayerHelp(p, features.globals);
  }

  BatchFeatures features_;
  std::vector<std::string> tagStrSlice_;
};

}  // namespace

// The object is built in place and handled through the pointer, so the address captured by its
// hooks stays right.
std::shared_ptr<command::Command> initobjectTaggingCommand() { return std::make_shared<ObjectTaggingCommand>(); }

}  // namespace orvex::storagetool::batch
