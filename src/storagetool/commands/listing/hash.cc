#include "storagetool/commands/listing/hash.h"

#include <sys/stat.h>

#include <fmt/format.h>

#include "storagetool/assist/digests.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/files.h"
#include "storagetool/assist/paths.h"
#include "storagetool/command/command_line_checks.h"
#include "storagetool/command/console.h"
#include "storagetool/command/run_context.h"
#include "storagetool/command/i18n/error_texts.h"
#include "util/base64.h"
#include "util/hex.h"

namespace orvex::storagetool::commands::listing {
namespace {

using command::printLine;

void hashLine(std::string_view label, std::string_view value) { printLine(fmt::format("{:<20}{}", label, value)); }

struct HashArgs {
  command::LineWords path;  // the file, then the options typed after it
  std::string type;
};

common::Result<> RunHash(const HashArgs& args, command::RunContext& ctx) {
  const std::string& algorithmType = args.type;
  const std::vector<std::string>& words = args.path.typed;
  if (words.empty()) {
    printLine(command::texts::Error(command::texts::kInvalidArgs));
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  const std::string path = assist::NormalizeFilePath(words[0]);
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    command::printError(assist::SystemError("lstat", path, errno));
    return assist::FailNamed(common::ErrKind::FileNotFound);
  }
  std::string target = path;
  if (S_ISLNK(info.st_mode)) {
    auto real = assist::GetRealPath(path);
    if (!real) {
      command::printError(real.error());
      return assist::FailNamed(common::ErrKind::FileNotFound);
    }
    target = real->path;
    info = real->info;
  }
  if (S_ISDIR(info.st_mode)) {
    printLine(fmt::format("Error: The file url [{}] is a folder, not a valid file", path));
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  if (auto r = command::CheckedRest(args.path, ctx); !r) {
    command::printError(r.error());
    return assist::FailNamed(common::ErrKind::InvalidArgs);
  }
  if (algorithmType == "md5") {
    auto digest = assist::Md5File(target);
    if (!digest) {
      command::printError(digest.error());
      return assist::FailNamed(common::ErrKind::Executed);
    }
    hashLine("hex_md5:", util::HexEncode(*digest));
    hashLine("base64_md5:", util::Base64Encode(*digest));
    return {};
  }
  if (algorithmType == "crc64") {
    auto crc = assist::Crc64File(target);
    if (!crc) {
      command::printError(crc.error());
      return assist::FailNamed(common::ErrKind::Executed);
    }
    hashLine("crc64_ecma:", std::to_string(*crc));
    return {};
  }
  printLine(fmt::format("Error: Invalid type [{}], possible values are:[md5|crc64]", algorithmType));
  return assist::FailNamed(common::ErrKind::InvalidArgs);
}

const command::OptionSpec kType{
    .name = "type",
    .type = command::OptionType::Text,
    .dflt = "md5",
    .help = {{"-type=xxx", "the encryption algorithm type, possible values are [md5|crc64], the default value is md5"}},
};

}  // namespace

const command::CommandSpec kHash{
    .word = "hash",
    .group = command::Group::Additional,
    .availability = command::Availability::AlwaysOn,
    .description = "caculate the md5 or crc64 hash code of a local file",
    .usage = {"file_url [options...]"},
    .summary = "caculate the md5 or crc64 hash code of a local file",
    .syntax = {{"Syntax:", {"file_url", command::Opt(kType, "xxx")}}},
    .options = {command::On(kType, &HashArgs::type)},
    .gapUnderOptionsHeading = true,
    .skipCheckAkSk = true,
    .words = command::WordsIn<&HashArgs::path>(1),
    .run = RunHash,
};

}  // namespace orvex::storagetool::commands::listing
