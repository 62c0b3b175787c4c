#include "storagetool/commands/transfers/declared_transfer.h"

#include <algorithm>

#include "storagetool/framework/shared_options.h"
#include "storagetool/framework/value_maps.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

namespace {

OptionSpec Bool(std::string_view name) { return {.name = name, .type = OptionType::Bool}; }
OptionSpec Text(std::string_view name) { return {.name = name, .type = OptionType::Text}; }

}  // namespace

OptionSpec Entry(OptionSpec option, std::string_view text, std::string_view help) {
  option.help = {{text, help}};
  return option;
}

OptionSpec Hidden(OptionSpec option) {
  option.syntax = "";
  option.help.clear();
  return option;
}

std::vector<std::string_view> TransferUsages() {
  return {"file_url cloud_url [options...]", "cloud_url file_url [options...]", "cloud_url cloud_url [options...]"};
}

const TransferOptionSet& TransferOptions() {
  static const TransferOptionSet set = [] {
    TransferOptionSet s{
        .dryRun = Bool("dryRun"),
        .vlength = Bool("vlength"),
        .vmd5 = Bool("vmd5"),
        .vsha256 = Bool("vsha256"),
        .link = Bool("link"),
        .fr = shared::ForceRecord(),
        .crr = Bool("crr"),
        .at = Bool("at"),
        .fs = Bool("fs"),
        .disableDirObject = Bool("disableDirObject"),
        .mf = Bool("mf"),
        .strictUrl = Bool("strict-url"),
        .lastModifyOnly = Bool("last-modify-only"),
        .copyMetadata = Bool("copy-metadata"),
        .j = shared::Jobs(),
        .p = {.name = "p", .type = OptionType::Int, .dflt = "0"},
        .encodingType = shared::EncodingType(),
        .threshold = Text("threshold"),
        .ps = Hidden(shared::PartSize(nullptr)),
        .acl = Text("acl"),
        .cpd = Text("cpd"),
        .meta = Text("meta"),
        .o = shared::OutputDir(),
        .include = {.name = "include", .type = OptionType::Texts},
        .exclude = {.name = "exclude", .type = OptionType::Texts},
        .timeRange = Text("timeRange"),
        .arcDir = Text("arcDir"),
        .tempFileDir = Text("tempFileDir"),
        .sc = {.name = "sc",
               .type = OptionType::Text,
               .syntax = " [-sc=xxx]",
               .featureKey = "sc",
               .fillHelp = getDefaultStorageClassTypeString},
        .hiddenPayer = {.name = "payer", .type = OptionType::Text, .globalKey = "payer"},
        .all = {},
    };
    // Parsed on every transfer command, shown where a page lists them.
    for (OptionSpec* o : {&s.fr, &s.j, &s.o, &s.encodingType}) *o = Hidden(*o);
    s.all = {&s.dryRun,
             &s.vlength,
             &s.vmd5,
             &s.vsha256,
             &s.link,
             &s.fr,
             &s.crr,
             &s.at,
             &s.fs,
             &s.disableDirObject,
             &s.mf,
             &s.strictUrl,
             &s.lastModifyOnly,
             &s.copyMetadata,
             &s.j,
             &s.p,
             &s.encodingType,
             &s.threshold,
             &s.ps,
             &s.acl,
             &s.cpd,
             &s.meta,
             &s.o,
             &s.include,
             &s.exclude,
             &s.timeRange,
             &s.arcDir,
             &s.tempFileDir,
             &s.sc};
    return s;
  }();
  return set;
}

namespace {

using framework::OptionTarget;
using Slot = OptionTarget (*)(TransferArgs&);

// Every transfer option and the member it fills, each named where it is
// declared (the set above, the shared options); the options a command
// declares itself by their name. Made on first use: the command
// declarations ask while the program starts.
const std::vector<std::pair<std::string_view, Slot>>& Slots() {
  const TransferOptionSet& set = TransferOptions();
  static const std::vector<std::pair<std::string_view, Slot>> slots = {
      {set.dryRun.name, [](TransferArgs& a) -> OptionTarget { return &a.transfer.dryRun; }},
      {"u", [](TransferArgs& a) -> OptionTarget { return &a.transfer.update; }},
      {set.vlength.name, [](TransferArgs& a) -> OptionTarget { return &a.transfer.verifyLength; }},
      {set.vmd5.name, [](TransferArgs& a) -> OptionTarget { return &a.transfer.verifyMd5; }},
      {set.vsha256.name, [](TransferArgs& a) -> OptionTarget { return &a.transfer.verifySha256; }},
      {set.p.name, [](TransferArgs& a) -> OptionTarget { return &a.transfer.parallel; }},
      {set.ps.name, [](TransferArgs& a) -> OptionTarget { return &a.transfer.partSize; }},
      {set.threshold.name, [](TransferArgs& a) -> OptionTarget { return &a.transfer.threshold; }},
      {set.cpd.name, [](TransferArgs& a) -> OptionTarget { return &a.transfer.checkpointDir; }},
      {set.tempFileDir.name, [](TransferArgs& a) -> OptionTarget { return &a.transfer.tempFileDir; }},
      {set.copyMetadata.name, [](TransferArgs& a) -> OptionTarget { return &a.transfer.copyMetadata; }},
      {set.arcDir.name, [](TransferArgs& a) -> OptionTarget { return &a.transfer.arcDir; }},
      {shared::Recursive().name, [](TransferArgs& a) -> OptionTarget { return &a.batch.recursive; }},
      {shared::Force().name, [](TransferArgs& a) -> OptionTarget { return &a.batch.force; }},
      {set.j.name, [](TransferArgs& a) -> OptionTarget { return &a.batch.jobs; }},
      {set.fs.name, [](TransferArgs& a) -> OptionTarget { return &a.batch.posix; }},
      {shared::VersionId().name, [](TransferArgs& a) -> OptionTarget { return &a.batch.versionId; }},
      {set.encodingType.name, [](TransferArgs& a) -> OptionTarget { return &a.batch.encodingType; }},
      {set.fr.name, [](TransferArgs& a) -> OptionTarget { return &a.reports.forceRecord; }},
      {set.o.name, [](TransferArgs& a) -> OptionTarget { return &a.reports.outDir; }},
      {set.include.name, [](TransferArgs& a) -> OptionTarget { return &a.filters.includes; }},
      {set.exclude.name, [](TransferArgs& a) -> OptionTarget { return &a.filters.excludes; }},
      {set.timeRange.name, [](TransferArgs& a) -> OptionTarget { return &a.filters.timeRange; }},
      {set.mf.name, [](TransferArgs& a) -> OptionTarget { return &a.matchFolder; }},
      {set.at.name, [](TransferArgs& a) -> OptionTarget { return &a.at; }},
      {set.disableDirObject.name, [](TransferArgs& a) -> OptionTarget { return &a.disableDirObject; }},
      {set.link.name, [](TransferArgs& a) -> OptionTarget { return &a.link; }},
      {set.crr.name, [](TransferArgs& a) -> OptionTarget { return &a.crr; }},
      {set.strictUrl.name, [](TransferArgs& a) -> OptionTarget { return &a.strictUrl; }},
      {set.lastModifyOnly.name, [](TransferArgs& a) -> OptionTarget { return &a.lastModifyOnly; }},
      {"flat", [](TransferArgs& a) -> OptionTarget { return &a.flat; }},
      {set.acl.name, [](TransferArgs& a) -> OptionTarget { return &a.acl; }},
      {set.sc.name, [](TransferArgs& a) -> OptionTarget { return &a.sc; }},
      {set.meta.name, [](TransferArgs& a) -> OptionTarget { return &a.meta; }},
      {"snapshot", [](TransferArgs& a) -> OptionTarget { return &a.snapshot; }},
      {"delete", [](TransferArgs& a) -> OptionTarget { return &a.del; }},
  };
  return slots;
}

}  // namespace

Slot TransferSlotOf(const OptionSpec& option) {
  return option.type == OptionType::None ? nullptr : TransferSlot(option.name);
}

Slot TransferSlot(std::string_view name) {
  for (const auto& [n, slot] : Slots()) {
    if (n == name) return slot;
  }
  return nullptr;
}

}  // namespace orvex::storagetool::commands::transfers
