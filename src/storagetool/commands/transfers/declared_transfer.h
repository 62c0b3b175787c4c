// The declared form of the transfer commands: the options every transfer
// command parses (most never shown on its page), parsed into one group of
// arguments.
#pragma once

#include <memory>
#include <vector>

#include <algorithm>

#include "storagetool/framework/declaration.h"
#include "storagetool/framework/object_batch.h"
#include "storagetool/framework/object_filter.h"
#include "storagetool/framework/run_reports.h"
#include "storagetool/framework/transfer_plan.h"

namespace orvex::storagetool::commands::transfers {

// The options of every transfer command, without help; a page that shows
// one lists `Described(TransferOptions().dryRun, "...")` instead.
struct TransferOptionSet {
  framework::OptionSpec dryRun, vlength, vmd5, vsha256, link, fr, crr, at, fs, disableDirObject, mf, strictUrl, lastModifyOnly,
      copyMetadata, j, p, encodingType, threshold, ps, acl, cpd, meta, o, include, exclude, timeRange, arcDir,
      tempFileDir, sc;
  // -payer parsed, not shown (a page that shows it lists shared::kPayer).
  framework::OptionSpec hiddenPayer;
  // All of them but the payer, in the order above.
  std::vector<const framework::OptionSpec*> all;
};
const TransferOptionSet& TransferOptions();


// `option` shown on the page as `text` (its name as typed, "-p=1") with the
// help key `help`.
framework::OptionSpec Entry(framework::OptionSpec option, std::string_view text, std::string_view help);
// `option` parsed, but neither in a syntax line nor on the page.
framework::OptionSpec Hidden(framework::OptionSpec option);

// The options of every transfer command, parsed into the values the
// engines and the batch take: declared once, shared by cp, sync, mv and
// check.
struct TransferArgs {
  framework::LineWords urls;                // the source and the target, then the options typed after them
  framework::TransferOptions transfer;  // -p, -ps, -threshold, -v*, -cpd, -tempFileDir, -copy-metadata, -arcDir, -dryRun, -u
  framework::BatchArgs batch;           // -r, -f, -j, -fs, -versionId, -encoding-type
  framework::ReportArgs reports;        // -fr, -o
  framework::FilterArgs filters;        // -include, -exclude, -timeRange
  bool matchFolder = false, at = false, disableDirObject = false;
  bool link = false, crr = false, strictUrl = false, lastModifyOnly = false, flat = false;
  std::string acl, sc, meta, snapshot;
  bool del = false;  // -delete of cp and sync
};

// The member of TransferArgs the transfer option `name` fills; null for an
// option of the command's own.
framework::OptionTarget (*TransferSlot(std::string_view name))(TransferArgs&);
// The same for the declared option `option` (by its name; none for a
// page-only one).
framework::OptionTarget (*TransferSlotOf(const framework::OptionSpec& option))(TransferArgs&);

// The option list of a transfer command whose arguments hold the group at
// `group`: `shown` in page order, each transfer option among them bound to
// its member of the group (the command's own entries as they are), then
// every option of TransferOptions().all of another name, bound too: parsed,
// but not on the page. While the program starts the values of other files
// may not be built yet, so the names compared are those of this folder's
// values; a command lists the payer itself.
template <typename Args>
std::vector<framework::DeclaredOption> TransferOptionsOf(TransferArgs Args::*group,
                                                       std::vector<framework::DeclaredOption> shown) {
  for (const framework::OptionSpec* o : TransferOptions().all) {
    const bool listed = std::any_of(shown.begin(), shown.end(),
                                    [o](const framework::DeclaredOption& s) { return s->name == o->name; });
    if (!listed) shown.emplace_back(o);
  }
  return framework::BoundInto(group, &TransferSlotOf, shown);
}

// The usage-page words of cp and sync.
std::vector<std::string_view> TransferUsages();

}  // namespace orvex::storagetool::commands::transfers
