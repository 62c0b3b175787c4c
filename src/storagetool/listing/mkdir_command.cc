/*
 * Creates folders either in a bucket or on the local disk, chosen by whether the first word passes
 * as a cloud URL. For a bucket it first asks for the file-system status: an enabled bucket gets
 * the whole path in one request, any other gets one empty object per level from folderLevels.
 * Service failures are logged where they happen and come back to the caller as a named error kind.
 */
#include "storagetool/listing/mkdir_command.h"

#include <fmt/format.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/paths.h"
#include "storagetool/command/client_setup.h"
#include "storagetool/command/cloud_url_command.h"
#include "storagetool/command/console.h"
#include "storagetool/command/feature_flags.h"
#include "storagetool/command/features/feature_config.h"
#include "storagetool/command/service_errors.h"
#include "storagetool/command/value_maps.h"
#include "storagetool/listing/help_printer.h"

namespace orvex::storagetool::listing {
namespace {

using command::printLine;

// The callbacks capture `this`, so the object has to stay at the address where it was built;
// initMkdir makes it in place on the heap.
class MkdirCommand : public command::CloudUrlCommand {
 public:
  MkdirCommand()
      : CloudUrlCommand("mkdir", {"cloud_url|folder_url"},
                        "create folder(s) in a specified bucket or in the local file system", false) {
    globals_ = features::GetFeatureConstrains("mkdir").globals;
    define = [this](command::FlagSet& f) { command::StringFlagSet(f, globals_, &payer, "payer", "", ""); };
    action = [this] { return run(); };
    help = [this] { printHelpPage(); };
  }

 private:
  common::Result<> run() {
    // The words as typed: the URL check parses the words after the first again.
    const std::vector<std::string> args = flagSet.Args();
    auto url = prepareCloudUrl();
    if (!url) {
      // A word of the cloud's scheme is never taken for a local path.
      if (args.empty() || args[0].starts_with("vlt://")) {
        command::printError(url.error());
        return assist::FailNamed(common::ErrKind::InvalidArgs);
      }
      return makeLocal(args[0]);
    }
    auto parts = command::splitCloudUrl(*url);
    if (!parts) {
      command::printError(parts.error());
      return assist::FailNamed(common::ErrKind::InvalidArgs);
    }
    if (!command::getRequestPayerType(payer)) return assist::FailNamed(common::ErrKind::InvalidArgs);
    if (parts->key.empty()) {
      printLine(fmt::format("Error: No folder(s) specified to create in the bucket [{}]", parts->bucket));
      return assist::FailNamed(common::ErrKind::InvalidArgs);
    }
    // The status decides how the folders are made, so a failed query stops the command before
    // anything is created.
    auto status = checkBucketFSStatus(parts->bucket);
    if (!status) {
      command::printError(status.error());
      return assist::FailNamed(common::ErrKind::CheckBucketStatus);
    }
    if (*status == "enabled") return makeAtOnce(parts->bucket, parts->key);
    // Any status other than "enabled" takes the level-by-level way; only the message differs
    // between "disabled" and an unknown status. The format string is picked at run time, which is
    // why it needs fmt::runtime.
    printLine(fmt::format(fmt::runtime(*status == "disabled"
                              ? "The bucket [{}] does not support POSIX, create folder(s) step by step"
                              : "Can not identify whether the bucket [{}] supports POSIX, create folder(s) step by step"),
                          parts->bucket));
    return makeByLevels(parts->bucket, parts->key);
  }

  common::Result<> makeLocal(const std::string& word) {
    const std::string path = assist::NormalizeFilePath(word);
    if (auto r = assist::MkdirAll(path, 0777); !r) {
      command::printError(r.error());
      return assist::FailNamed(common::ErrKind::Executed);
    }
    printLine(fmt::format("Create folder(s) [{}] in the local file system successfully", path));
    return {};
  }

  void created(const std::string& bucket, const std::string& key, const std::string& requestId) {
    const std::string line = fmt::format("Create folder [vlt://{}/{}] successfully, request id [{}]", bucket, key, requestId);
    command::doLogAndPrint(command::Level::INFO, line);
  }

  // Sends the key as typed, in a single request, so there is one result: a failure gives Executed,
  // not the Uncompleted of makeByLevels.
  common::Result<> makeAtOnce(const std::string& bucket, const std::string& key) {
    printLine(fmt::format("The bucket [{}] supports POSIX, create folder(s) directly", bucket));
    vltclient::NewFolderInput input;
    input.Bucket = bucket;
    input.Key = key;
    auto r = command::vltClient()->NewFolder(&input, payerOptions());
    if (!r) {
      command::logError(r.error(), command::Level::INFO, fmt::format("Create folder [vlt://{}/{}] failed", bucket, key));
      return assist::FailNamed(common::ErrKind::Executed);
    }
    created(bucket, key, r->RequestId);
    return {};
  }

  // Puts one object without a body for each level, parents first. With "a/b/c" the keys are "a/",
  // "a/b/" and "a/b/c/".
  common::Result<> makeByLevels(const std::string& bucket, const std::string& key) {
    bool allDone = true;
    for (const std::string& level : folderLevels(key)) {
      vltclient::PutObjectInput input;
      input.Bucket = bucket;
      input.Key = level;
      auto r = command::vltClient()->PutObject(&input, payerOptions());
      if (!r) {
        command::logError(r.error(), command::Level::INFO,
                          fmt::format("Create folder [vlt://{}/{}] failed", bucket, level));
        // One failed level does not stop the later ones, as each is an object of its own. The flag
        // makes the command end with Uncompleted even when the last level succeeds.
        allDone = false;
        continue;
      }
      created(bucket, level, r->RequestId);
    }
    if (!allDone) return assist::FailNamed(common::ErrKind::Uncompleted);
    return {};
  }

  void printHelpPage() {
    const auto& p = helpPrinter();
    command::printHelpBlock(p, "Summary:", p.Sprintf("create folder(s) in a specified bucket or in the local file system"));
    command::printHelpBlock(p, "Syntax 1:",
                            "vltutil mkdir vlt://bucket/folder1/folder2/folder3/ [-config=xxx]" +
                                command::commandCommonSyntax(globals_) + command::commandRequestPayerSyntax(globals_));
    command::printHelpBlock(p, "Syntax 2:", "vltutil mkdir folder_url [-config=xxx]");
    p.Printf("Options:");
    command::printHelpEntry(p, "-config=xxx", "the path to the custom config file when running this command");
    command::commandCommonHelp(p, globals_);
    command::commandRequestPayerHelp(p, globals_);
  }

  command::ConstraintMap globals_;
};

}  // namespace

std::vector<std::string> folderLevels(std::string key) {
  // Removes one trailing slash only, so that "a/b/" does not gain an extra empty level. "a//"
  // becomes "a/" and gives "a/" and "a//".
  if (key.ends_with('/')) key.pop_back();
  std::vector<std::string> out;
  std::string folder;
  size_t start = 0;
  while (true) {
    const size_t slash = key.find('/', start);
    // `folder` grows by one element each round, so each entry holds the full path up to its level.
    // For "a//b" the rounds add "a/", then "/" for the empty element, then "b/", giving "a/",
    // "a//" and "a//b/".
    folder += key.substr(start, slash == std::string::npos ? std::string::npos : slash - start) + "/";
    out.push_back(folder);
    // Tested after the push, because the last element has no slash behind it and still needs its
    // entry.
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return out;
}

std::shared_ptr<command::Command> initMkdir() { return std::make_shared<MkdirCommand>(); }

}  // namespace orvex::storagetool::listing
