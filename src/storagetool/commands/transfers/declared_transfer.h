// The declared form of the transfer commands: the options every transfer
// command parses (most never shown on its page), bound to the fields of its
// base, whose own logic reads them.
#pragma once

#include <memory>
#include <vector>

#include "storagetool/command/declared_recursive.h"
#include "storagetool/command/transfer_command.h"

namespace orvex::storagetool::commands::transfers {

// The options of every transfer command, without help; a page that shows
// one lists `Described(TransferOptions().dryRun, "...")` instead.
struct TransferOptionSet {
  command::OptionSpec dryRun, vlength, vmd5, vsha256, link, fr, crr, at, fs, disableDirObject, mf, strictUrl, lastModifyOnly,
      copyMetadata, j, p, encodingType, threshold, ps, acl, cpd, meta, o, include, exclude, timeRange, arcDir,
      tempFileDir, sc;
  // -payer parsed, not shown (a page that shows it lists shared::kPayer).
  command::OptionSpec hiddenPayer;
  // All of them but the payer, in the order above.
  std::vector<const command::OptionSpec*> all;
};
const TransferOptionSet& TransferOptions();

// `shown` (in page order), then every option of TransferOptions().all of
// another name: parsed, but not on the page. While the program starts the
// values of other files may not be built yet, so the names compared are
// those of this folder's values; a command lists the payer itself.
std::vector<command::DeclaredOption> WithTransferOptions(std::vector<const command::OptionSpec*> shown);

// `option` shown on the page as `text` (its name as typed, "-p=1") with the
// help key `help`.
command::OptionSpec Entry(command::OptionSpec option, std::string_view text, std::string_view help);
// `option` parsed, but neither in a syntax line nor on the page.
command::OptionSpec Hidden(command::OptionSpec option);

// Binds TransferOptions() and -u, -flat to the fields of `command`.
void BindTransferOptions(command::TransferCommand& command, command::OptionValues& values);

// A declared transfer command on `Base`, which provides
// `beginRun()` (the per-run reset before the options are parsed) and
// `bindOptions(OptionValues&)` (its own fields).
template <typename Base>
class DeclaredTransfer : public command::DeclaredAs<Base> {
 public:
  explicit DeclaredTransfer(const command::CommandSpec& spec) : command::DeclaredAs<Base>(spec) {
    command::BindRecursiveOptions(*this, this->values_);
    BindTransferOptions(*this, this->values_);
    this->bindOptions(this->values_);
    this->beforeDefine = [this] { this->beginRun(); };
  }
};

// The `make` of a transfer command whose handler runs on `Base`.
template <typename Base>
std::shared_ptr<command::Command> MakeDeclaredTransfer(const command::CommandSpec& spec) {
  return std::make_shared<DeclaredTransfer<Base>>(spec);
}

// The usage-page words of cp and sync.
std::vector<std::string_view> TransferUsages();

}  // namespace orvex::storagetool::commands::transfers
