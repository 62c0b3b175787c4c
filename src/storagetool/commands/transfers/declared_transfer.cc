#include "storagetool/commands/transfers/declared_transfer.h"

#include <algorithm>

#include "storagetool/command/shared_options.h"
#include "storagetool/command/value_maps.h"

namespace orvex::storagetool::commands::transfers {

using namespace command;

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

using command::OptionTarget;
using Slot = OptionTarget (*)(TransferArgs&);

// Every transfer option and the member it fills; the options declared with
// the other commands' are named where they are declared. Made on first use:
// the command declarations ask while the program starts.
const std::vector<std::pair<std::string_view, Slot>>& Slots() {
  static const std::vector<std::pair<std::string_view, Slot>> slots = {
      {"dryRun", [](TransferArgs& a) -> OptionTarget { return &a.transfer.dryRun; }},
      {"u", [](TransferArgs& a) -> OptionTarget { return &a.transfer.update; }},
      {"vlength", [](TransferArgs& a) -> OptionTarget { return &a.transfer.verifyLength; }},
      {"vmd5", [](TransferArgs& a) -> OptionTarget { return &a.transfer.verifyMd5; }},
      {"vsha256", [](TransferArgs& a) -> OptionTarget { return &a.transfer.verifySha256; }},
      {"p", [](TransferArgs& a) -> OptionTarget { return &a.transfer.parallel; }},
      {shared::PartSize(nullptr).name, [](TransferArgs& a) -> OptionTarget { return &a.transfer.partSize; }},
      {"threshold", [](TransferArgs& a) -> OptionTarget { return &a.transfer.threshold; }},
      {"cpd", [](TransferArgs& a) -> OptionTarget { return &a.transfer.checkpointDir; }},
      {"tempFileDir", [](TransferArgs& a) -> OptionTarget { return &a.transfer.tempFileDir; }},
      {"copy-metadata", [](TransferArgs& a) -> OptionTarget { return &a.transfer.copyMetadata; }},
      {"arcDir", [](TransferArgs& a) -> OptionTarget { return &a.transfer.arcDir; }},
      {shared::Recursive().name, [](TransferArgs& a) -> OptionTarget { return &a.batch.recursive; }},
      {shared::Force().name, [](TransferArgs& a) -> OptionTarget { return &a.batch.force; }},
      {shared::Jobs().name, [](TransferArgs& a) -> OptionTarget { return &a.batch.jobs; }},
      {"fs", [](TransferArgs& a) -> OptionTarget { return &a.batch.posix; }},
      {shared::VersionId().name, [](TransferArgs& a) -> OptionTarget { return &a.batch.versionId; }},
      {shared::EncodingType().name, [](TransferArgs& a) -> OptionTarget { return &a.batch.encodingType; }},
      {shared::ForceRecord().name, [](TransferArgs& a) -> OptionTarget { return &a.reports.forceRecord; }},
      {shared::OutputDir().name, [](TransferArgs& a) -> OptionTarget { return &a.reports.outDir; }},
      {"include", [](TransferArgs& a) -> OptionTarget { return &a.filters.includes; }},
      {"exclude", [](TransferArgs& a) -> OptionTarget { return &a.filters.excludes; }},
      {"timeRange", [](TransferArgs& a) -> OptionTarget { return &a.filters.timeRange; }},
      {"mf", [](TransferArgs& a) -> OptionTarget { return &a.matchFolder; }},
      {"at", [](TransferArgs& a) -> OptionTarget { return &a.at; }},
      {"disableDirObject", [](TransferArgs& a) -> OptionTarget { return &a.disableDirObject; }},
      {"link", [](TransferArgs& a) -> OptionTarget { return &a.link; }},
      {"crr", [](TransferArgs& a) -> OptionTarget { return &a.crr; }},
      {"strict-url", [](TransferArgs& a) -> OptionTarget { return &a.strictUrl; }},
      {"last-modify-only", [](TransferArgs& a) -> OptionTarget { return &a.lastModifyOnly; }},
      {"flat", [](TransferArgs& a) -> OptionTarget { return &a.flat; }},
      {"acl", [](TransferArgs& a) -> OptionTarget { return &a.acl; }},
      {"sc", [](TransferArgs& a) -> OptionTarget { return &a.sc; }},
      {"meta", [](TransferArgs& a) -> OptionTarget { return &a.meta; }},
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
