/*
 * Turns the typed words of a transfer command into checked values: two URLs with a mode, and the
 * ACL, storage class and metadata of the objects to write. TransferUrlsSound asks classifyUrls for
 * its answer, and ObjectParamsOf puts the metadata through parseMetadata after its other two
 * checks. Nothing is kept between calls.
 */
#include "storagetool/commands/transfers/transfer_args.h"

#include <fmt/format.h>

#include "common/text.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/value_maps.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

namespace {

bool isCloudUrl(std::string_view word) { return word.starts_with("vlt://"); }

std::unexpected<common::CliErrorType> notWellFormed(std::string_view url) {
  return common::Fail(common::CliErrorType{fmt::format("cloud_url [{}] is not well-formed", url)});
}

// -meta checked; nothing when it is empty.
common::Result<std::optional<std::map<std::string, std::string>>> metadataOf(std::string_view meta) {
  // Empty text is a success without metadata, whereas an empty result of parseMetadata below means
  // malformed text and becomes an error.
  if (meta.empty()) return std::nullopt;
  auto metadata = parseMetadata(meta);
  if (!metadata) return assist::FailWith(common::ErrKind::InvalidArgs, texts::Error(texts::InvalidMetadata(meta)));
  return metadata;
}

}  // namespace

common::Result<TransferUrls> classifyUrls(const std::vector<std::string>& words) {
  TransferUrls out{words.at(0), words.at(1), TransferMode::Upload};
  if (isCloudUrl(out.source)) {
    if (out.source == "vlt://") return notWellFormed(out.source);
    if (!isCloudUrl(out.destination)) {
      out.mode = TransferMode::Download;
      return out;
    }
    if (out.destination == "vlt://") return notWellFormed(out.destination);
    out.mode = TransferMode::Copy;
    return out;
  }
  if (!isCloudUrl(out.destination)) return common::Fail(common::CliErrorType{std::string(texts::kMissingCloudUrl)});
  if (out.destination == "vlt://") return notWellFormed(out.destination);
  return out;
}

bool TransferUrlsSound(const framework::CommandSpec&, const std::vector<std::string>& words) {
  // The size is tested first because classifyUrls reads two words with at, which throws when one
  // is absent; a single word thus gives false, not an exception.
  return words.size() >= 2 && classifyUrls(words).has_value();
}

std::string lastSegment(const std::string& key) {
  const size_t slash = key.rfind('/');
  // A key that ends in a slash gives empty text: for a/b/ substr starts at the length, which is
  // allowed.
  return slash == std::string::npos ? key : key.substr(slash + 1);
}

std::optional<std::map<std::string, std::string>> parseMetadata(std::string_view meta) {
  std::map<std::string, std::string> out;
  // a:1#b#a:2 gives a the value 2 and b an empty one, while a:1:2 splits into three and refuses
  // the whole text, not just that piece.
  for (std::string_view piece : common::Split(meta, '#')) {
    const std::vector<std::string_view> kv = common::Split(piece, ':');
    if (kv.size() > 2 || kv[0].empty()) return std::nullopt;
    out[std::string(kv[0])] = kv.size() == 2 ? std::string(kv[1]) : "";
  }
  return out;
}

common::Result<ObjectParams> ObjectParamsOf(std::string_view acl, std::string_view sc, std::string_view meta) {
  ObjectParams out;
  if (!acl.empty()) {
    auto checked = ObjectAclOf(acl);
    if (!checked) return common::Fail(checked.error());
    out.acl = *checked;
  }
  if (!sc.empty()) {
    auto checked = StorageClassOf(sc);
    if (!checked) return common::Fail(checked.error());
    out.storageClass = *checked;
  }
  auto metadata = metadataOf(meta);
  if (!metadata) return common::Fail(metadata.error());
  out.metadata = std::move(*metadata);
  return out;
}

}  // namespace orvex::storagetool::commands::transfers
