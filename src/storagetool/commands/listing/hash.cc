/*
 * Prints the MD5 or CRC64 of a local file without contacting the service. The path is examined
 * first, following a link to its target, then the remaining words are checked, and the algorithm
 * is looked at last. With several mistakes on one line, the user therefore hears of a missing file
 * or a folder before a bad option or type.
 */
#include "storagetool/commands/listing/hash.h"

#include <sys/stat.h>

#include <fmt/format.h>

#include "storagetool/assist/digests.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/assist/files.h"
#include "storagetool/assist/paths.h"
#include "storagetool/framework/command_line_checks.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/run_context.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "util/base64.h"
#include "util/hex.h"

namespace orvex::storagetool::commands::listing {
namespace {

using common::ErrKind;
namespace texts = framework::texts;

void hashLine(framework::Console& console, std::string_view label, std::string_view value) {
  // Labels are padded to 20 columns so that the values line up: "hex_md5:" has 8 characters and
  // gets 12 spaces, "base64_md5:" has 11 and gets 9.
  console.line(fmt::format("{:<20}{}", label, value));
}

struct HashArgs {
  framework::LineWords path;  // the file, then the options typed after it
  std::string type;
};

common::Result<> RunHash(const HashArgs& args, framework::RunContext& ctx) {
  const std::string& algorithmType = args.type;
  const std::vector<std::string>& words = args.path.typed;
  if (words.empty()) return assist::FailWith(ErrKind::InvalidArgs, texts::Error(texts::kInvalidArgs));
  const std::string path = assist::NormalizeFilePath(words[0]);
  // lstat, not the run's files: a link is hashed as the file it points to,
  // and its own failure is told apart from its target's.
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    return common::Fail(framework::ErrorFailure(ErrKind::FileNotFound, assist::SystemError("lstat", path, errno)));
  }
  // Two names are kept: `target` is the file that gets read, while `path` stays the normalized
  // name the user typed, for use in messages.
  std::string target = path;
  if (S_ISLNK(info.st_mode)) {
    auto real = assist::GetRealPath(path);
    if (!real) return common::Fail(framework::ErrorFailure(ErrKind::FileNotFound, real.error()));
    target = real->path;
    // Replaces the link's own status with its target's, so that the folder test below also refuses
    // a link to a folder.
    info = real->info;
  }
  if (S_ISDIR(info.st_mode)) return assist::FailWith(ErrKind::InvalidArgs, texts::Error(texts::HashOfFolder(path)));
  // The words after the file may hold options; an error in them is reported as invalid arguments
  // before any hashing starts.
  if (auto r = framework::CheckedRest(args.path, ctx); !r) {
    return common::Fail(framework::ErrorFailure(ErrKind::InvalidArgs, r.error()));
  }
  // The comparison is exact, so a type held as "MD5" matches neither branch and ends in the
  // invalid type error.
  if (algorithmType == "md5") {
    auto digest = assist::Md5File(target);
    if (!digest) return common::Fail(framework::ErrorFailure(ErrKind::Executed, digest.error()));
    // Both lines show the same 16-byte digest: 32 hexadecimal digits here, 24 Base64 characters
    // below.
    hashLine(ctx.console, "hex_md5:", util::HexEncode(*digest));
    hashLine(ctx.console, "base64_md5:", util::Base64Encode(*digest));
    return {};
  }
  if (algorithmType == "crc64") {
    auto crc = assist::Crc64File(target);
    if (!crc) return common::Fail(framework::ErrorFailure(ErrKind::Executed, crc.error()));
    // Printed as a decimal number, unlike the MD5.
    hashLine(ctx.console, "crc64_ecma:", std::to_string(*crc));
    return {};
  }
  return assist::FailWith(ErrKind::InvalidArgs, texts::Error(texts::InvalidHashType(algorithmType)));
}

// With the default in place, a command line without -type prints the two MD5 lines.
const framework::OptionSpec kType{
    .name = "type",
    .type = framework::OptionType::Text,
    .dflt = "md5",
    .help = {{"-type=xxx", "the encryption algorithm type, possible values are [md5|crc64], the default value is md5"}},
};

}  // namespace

const framework::CommandSpec kHash{
    .word = "hash",
    .group = framework::Group::Additional,
    .availability = framework::Availability::AlwaysOn,
    .description = "caculate the md5 or crc64 hash code of a local file",
    .usage = {"file_url [options...]"},
    .summary = "caculate the md5 or crc64 hash code of a local file",
    .syntax = {{"Syntax:", {"file_url", framework::Opt(kType, "xxx")}}},
    .options = {framework::On(kType, &HashArgs::type)},
    .gapUnderOptionsHeading = true,
    .skipCheckAkSk = true,
    .words = framework::WordsIn<&HashArgs::path>(1),
    .run = RunHash,
};

}  // namespace orvex::storagetool::commands::listing
